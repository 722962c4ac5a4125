// Implemented in qt/platform_start.cpp, qt/termination_signals.cpp.
// Start and end of the windowing platform in a process.
//
// start_platform makes the desktop application, shows the device screen
// (its size in platform/user/device_geometry.h, scaled for the desktop) with the shell's navigation bar, joins
// the user's station and installs the message-box presenter. Call it once,
// before any window is made.
#pragma once

#include "platform/base/windows_types.h"

// `device_scale` desktop pixels show one device pixel, on top of the
// user's own QT_SCALE_FACTOR; 0 chooses it from the desktop's available
// height (user/device_scale.h). Qt's offscreen platform shows 1 x 1.
bool start_platform(int& argc, char** argv, int device_scale = 0);
void stop_platform();
// From now on SIGTERM, SIGINT and SIGHUP close the program as the desktop's
// close button does (the message loop gets WM_QUIT with 0). Call it after
// start_platform; false if that has not run.
bool close_on_termination_signals();
