// Inside the Qt backend: the device screen, its navigation bar and which
// window is in front.
#pragma once

#include <vector>

#include "platform/user/device_geometry.h"
#include "platform/user/window_types.h"

class QFont;
class QWidget;

namespace platform_qt {

// The navigation bar's colour (0xRRGGBB), also on the title strips drawn like it.
constexpr unsigned int NAVIGATION_BAR_BLUE = 0x103C8C;

// The one desktop window holding every top-level window.
QWidget* device_screen();
// The handheld's system font: menus and message boxes are drawn in it.
QFont device_font();
// The widget that has the program's keyboard focus, also while the desktop
// window is not the active one (its own focus child then); null if none.
QWidget* program_focus();
// Moves the focus to the next (or previous) of the stops after the one that
// holds `focus`, going round; to the first (or last) when none holds it.
void focus_round(const std::vector<QWidget*>& stops, QWidget* focus, bool next);
// Modal pieces outside the window table (message boxes, the file dialog)
// come forward whenever a window of the program does.
void hold_in_front(QWidget* piece);
void release_from_front(QWidget* piece);
// Desktop pixels per device pixel on top of the desktop's own scale (1 until
// start_platform chooses it).
void set_device_scale(int scale);
int device_scale();
// Shows a desktop window (the file dialog) at the desktop's own scale,
// centred in the desktop's available area and no larger than it.
void fit_to_desktop(QWidget& window);
void show_device_screen();
// Ends the program's loop as its own exit command does: the desktop window
// was closed, or a termination signal came.
void close_from_desktop();

void refresh_navigation_bar();
HWND navigation_bar();
// Raises a top-level window (and with `owned` the windows it owns) and makes
// it the foreground window of this process.
void bring_forward(HWND handle, bool owned);
HWND local_foreground();
// Under a window manager (X, EWMH) the user's foreground window follows the
// manager's active window: this process records its own front window only
// while the device screen is that window, and when it becomes it.
bool window_manager_runs();
bool device_screen_is_wm_active();
// Calls `became_active` whenever the window manager makes the device screen
// its active window.
void watch_window_manager(void (*became_active)());
void forget_foreground(HWND handle);
// Moves the done button's state for the foreground window to the bar.
void set_done_button(HWND dialog, bool shown);

}  // namespace platform_qt
