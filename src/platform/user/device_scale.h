// Implemented in user/device_scale.cpp.
// How many desktop pixels show one device pixel, chosen from the desktop.
#pragma once

// The whole scale at which the device screen's height comes nearest to a
// third to a half of the desktop's available height (in the desktop's own
// pixels); at least 1. Ties go to the smaller scale.
int device_scale_for_desktop(int available_height);
