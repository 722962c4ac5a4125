// Implemented in shell/menu_bar_layout.cpp.
// The menu-bar resource's layout: 16-bit little-endian values, the menu id,
// the button count, then seven values per button.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/windows_types.h"

struct MenuBarButtonLayout {
    WORD image;
    WORD command;
    WORD state;
    WORD style;
    WORD caption_string;
    WORD popup_index;
};

struct MenuBarLayout {
    WORD menu_id = 0;
    std::vector<MenuBarButtonLayout> buttons;
};

// False when the data is shorter than its button count says.
bool parse_menu_bar_layout(const void* data, std::size_t size, MenuBarLayout* layout);
