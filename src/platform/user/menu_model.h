// Implemented in user/menu_model.cpp.
// What an HMENU stands for: its items, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/user/menu_api.h"

struct MenuItem {
    UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;
    bool radio = false;
    std::u16string text;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

// Null for a handle that is not a live menu.
Menu* menu_of(HMENU handle);
