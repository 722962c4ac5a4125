// The tap-and-hold popup menus of the SearchBox and the ResultView.
#pragma once

#include "platform/user/window_types.h"

// True when the button press in lParam turns out to be a hold.
bool is_hold(HWND control, LPARAM point);
// Makes a popup menu, lets `fill` add the items, shows it at the tap point as
// it came in lParam (client coordinates, unconverted) and destroys it. A
// chosen item reaches the control as WM_COMMAND.
void show_hold_menu(HWND control, LPARAM point, void (*fill)(HMENU menu, HWND control));
