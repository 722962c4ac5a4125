// The application object: the window handles, the two views, the snapshot
// of the font and option settings, the path chosen for Add and the open
// Dictionary. One exists, in the entry function's frame, for the whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "dictionary/dictionary.h"
#include "platform/user/window_types.h"
#include "settings/settings_record.h"
#include "views/result_view.h"
#include "views/search_box.h"

inline constexpr int ADD_PATH_UNITS = 256;
inline constexpr DWORD QUICK_CHECK_NOTIFICATION_ID = 10000;

struct MainFrame {
    MainFrame();
    // Removes the quick-check bubble, closes the windows, then frees the
    // Dictionary, the fonts and the page buffer.
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    WNDPROC icon_previous_proc = nullptr;
    HWND search_button = nullptr;
    HWND nav_icon = nullptr;
    HWND main_window = nullptr;
    HINSTANCE instance = nullptr;
    HWND menu_bar = nullptr;
    SearchBox search_box;
    ResultView result_view;
    std::int32_t index_font_size = 0;
    WCHAR index_font_name[FACE_NAME_UNITS] = {};
    std::int32_t result_font_size = 0;
    WCHAR result_font_name[FACE_NAME_UNITS] = {};
    std::int32_t quick_font_size = 0;
    WCHAR quick_font_name[FACE_NAME_UNITS] = {};
    WCHAR add_path[ADD_PATH_UNITS] = {};
    std::unique_ptr<Dictionary> dictionary;
    std::int32_t nav_icon_enabled = 0;
    std::int32_t icon_position = 0;
    std::int32_t quick_check = 0;
    std::int32_t viewer_support = 0;
    std::int32_t quick_paste = 0;
    DWORD notification_id = QUICK_CHECK_NOTIFICATION_ID;
};

// The quick-check notification's class identifier.
struct CLSID;
const CLSID& quick_check_notification_class();
