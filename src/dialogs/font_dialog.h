// The Font dialog (TOOL > FONT): face and size of the index, result and
// quick-view fonts. OK saves the six font fields and nothing else; the caller
// runs apply_settings afterwards, whatever the outcome.
#pragma once

#include <cstdint>

#include "platform/user/window_types.h"

inline constexpr int FONT_LIST_CAPACITY = 20;
inline constexpr int FONT_LIST_NAME_UNITS = 33;
inline constexpr int FONT_SIZE_COUNT = 12;

class FontDialog {
public:
    FontDialog() = default;

    // Runs template 1010 modally; always 1.
    int run(HWND owner, HINSTANCE instance);
    void init_controls(HWND dialog);
    void read_controls(HWND dialog);

    // One family of the enumeration: collected while fewer than 20 are.
    int add_family(const WCHAR* face_name);

    WCHAR font_names[FONT_LIST_CAPACITY][FONT_LIST_NAME_UNITS] = {};
    std::int32_t font_count = 0;
    std::int32_t index_font_size = 0;
    WCHAR index_font_name[64] = {};
    std::int32_t result_font_size = 0;
    WCHAR result_font_name[64] = {};
    std::int32_t quick_font_size = 0;
    WCHAR quick_font_name[64] = {};
};

// The size list the three size boxes offer, in order.
extern const WCHAR* const FONT_SIZE_TEXTS[FONT_SIZE_COUNT];
