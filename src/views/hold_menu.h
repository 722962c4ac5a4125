// The tap-and-hold popup menus of the SearchBox and the ResultView, and the
// plumbing the two subclassed controls share.
#pragma once

#include "platform/user/window_types.h"

// True when the button press in lParam turns out to be a hold.
bool is_hold(HWND control, LPARAM point);
// Makes a popup menu, lets `fill` add the items, shows it at the tap point as
// it came in lParam (client coordinates, unconverted) and destroys it. A
// chosen item reaches the control as WM_COMMAND.
void show_hold_menu(HWND control, LPARAM point, void (*fill)(HMENU menu, HWND control));
// A subclassed control's WM_LBUTTONDOWN: the hold menu filled by `fill`
// for a hold, else the press passed on through `pass_on`.
LRESULT hold_menu_or_pass(HWND control, WPARAM wparam, LPARAM point, void (*fill)(HMENU menu, HWND control),
                          LRESULT (*pass_on)(HWND, UINT, WPARAM, LPARAM));
// A message a subclassed control does not handle, to the procedure it had
// (DefWindowProcW before it has one).
LRESULT pass_to_previous(WNDPROC previous, HWND control, UINT message, WPARAM wparam, LPARAM lparam);
