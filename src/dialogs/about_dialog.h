// The About dialog (HELP > ABOUT): name, version and a few lines; it reads and
// changes nothing and closes only with OK.
#pragma once

#include "platform/user/window_types.h"

class AboutDialog {
public:
    AboutDialog() = default;

    // Runs template 1008 modally; always 1.
    int run(HWND owner, HINSTANCE instance);
};
