// The main window: its creation with the menu bar and the children, and its
// window procedure.
#pragma once

#include "platform/user/window_types.h"

struct MainFrame;

inline constexpr char16_t MAIN_WINDOW_CLASS[] = u"Kelmo_";
inline constexpr char16_t MAIN_WINDOW_TITLE[] = u"Kelmo";

// Start-up from registering the class to the first settings and dictionary:
// 1 when the message loop may run, 0 when start-up must stop.
int create_main_window(MainFrame& frame, LPCWSTR class_name, LPCWSTR title, HINSTANCE instance, int show_command);

LRESULT main_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
