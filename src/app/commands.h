// What the main window does with its commands and with a paste request.
#pragma once

#include "platform/base/windows_types.h"

struct MainFrame;

// Every command but EXIT, by its number; unknown numbers do nothing.
void handle_command(MainFrame& frame, WORD command);
// WM_PASTE, posted by the navigation-bar icon.
void handle_paste(MainFrame& frame);
// Search: needs an open Dictionary.
void search(MainFrame& frame);
// Puts the software keyboard away.
void hide_input_panel();
