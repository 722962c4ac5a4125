// The quick check: a paste that looks the clipboard's word up and shows only
// its entry in a notification bubble, over whatever program is in front.
#pragma once

#include "page_text/quick_check_text.h"
#include "platform/user/window_types.h"

struct MainFrame;

// The main window's paste while quick_check is not 0.
void quick_check_paste(MainFrame& frame);
// Looks the word up into the ResultView's page, without changing what the
// ResultView shows, and adds the bubble with the entry or "no word".
void show_quick_check(MainFrame& frame, const WCHAR* word);
