// Inside the Qt backend: desktop input on its way through a window's
// procedure chain, and the tap-and-hold recogniser.
#pragma once

#include "platform/user/window_types.h"

class QWidget;

namespace platform_qt {

// A built-in procedure that receives the message of the current raw input
// lets the widget handle the original event instead of acting itself.
bool claim_raw_input(HWND handle, UINT message, WPARAM wparam);
// True while the press being handled came from the right button (a hold).
bool raw_input_is_right_button();
// The messages desktop input turns into.
bool is_input_message(UINT message);
void install_input_filter(QWidget* widget, HWND handle);
// A hold counts after this many milliseconds (at least 1).
void set_hold_milliseconds(int milliseconds);

}  // namespace platform_qt
