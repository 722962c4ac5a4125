// The Option dialog (TOOL > OPTION): the navigation-bar icon, its three tap
// options and its position. OK saves the five option fields and nothing else;
// the caller runs apply_settings afterwards, whatever the outcome.
#pragma once

#include <cstdint>

#include "platform/user/window_types.h"

class OptionDialog {
public:
    OptionDialog() = default;

    // Runs template 1019 modally.
    void run(HWND owner, HINSTANCE instance);
    void init_controls(HWND dialog);
    void read_controls(HWND dialog);
    // Greys the tap options, their group and the position box while the
    // icon is off; never touches a check state or the position text.
    void update_enabling(HWND dialog) const;

    std::int32_t nav_icon_enabled = 0;
    std::int32_t viewer_support = 0;
    std::int32_t quick_paste = 0;
    std::int32_t quick_check = 0;
    std::int32_t icon_position = 0;
};
