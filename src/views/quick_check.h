// The quick check: a paste that looks the clipboard's word up and shows only
// its entry in a notification bubble, over whatever program is in front.
#pragma once

#include <cstddef>

#include "platform/user/window_types.h"

struct MainFrame;

// Units of the word taken from the clipboard, NUL included: longer text is
// cut to its first 256 units, which is all that the entry locating reads.
inline constexpr int QUICK_WORD_UNITS = 257;
// Units of the located entry shown in the bubble, NUL included.
inline constexpr int QUICK_ENTRY_UNITS = 512;
// Room for the template with the face name and the entry both escaped
// at their longest (six units for every unit of text) and any size number.
inline constexpr int QUICK_HTML_UNITS = 4096;

// The main window's paste while quick_check is not 0.
void quick_check_paste(MainFrame& frame);
// Looks the word up into the ResultView's page, without changing what the
// ResultView shows, and adds the bubble with the entry or "no word".
void show_quick_check(MainFrame& frame, const WCHAR* word);

// The bubble's body: face, size and entry in the template, the face name and
// the entry written as text.
void format_quick_check_html(WCHAR* html, std::size_t capacity, const WCHAR* face_name, int size, const WCHAR* entry);
// Copies at most capacity - 1 of `count` units and a NUL, one less where the
// cut would split a surrogate pair; returns the units copied.
std::size_t copy_cut(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count);
