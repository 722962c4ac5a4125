// The application object: the window handles, the two views, the open
// Dictionary, the snapshot of the font and option settings and the
// navigation-bar icon, each a part owned here. One exists, in the entry
// function's frame, for the whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "dictionary/dictionary.h"
#include "platform/user/window_types.h"
#include "settings/record_fields.h"
#include "views/result_view.h"
#include "views/search_box.h"

inline constexpr DWORD QUICK_CHECK_NOTIFICATION_ID = 10000;

// The icon on the shell's navigation bar, while there is one, and the
// procedure it had before the program's.
struct NavBarIcon {
    HWND window = nullptr;
    WNDPROC previous_proc = nullptr;
};

struct MainFrame {
    MainFrame();
    // Removes the quick-check bubble, closes the windows, then frees the
    // Dictionary, the fonts and the page buffer.
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // The program's own windows.
    HINSTANCE instance = nullptr;
    HWND main_window = nullptr;
    HWND menu_bar = nullptr;
    HWND search_button = nullptr;
    // The views, which own their windows and fonts.
    SearchBox search_box;
    ResultView result_view;
    // The open dictionary, which the result view reads.
    std::unique_ptr<Dictionary> dictionary;
    // The snapshot of Setting.dat that apply_settings takes.
    FontFields fonts;
    OptionFields options;
    // Made and removed by update_nav_icon from `options`.
    NavBarIcon nav_icon;
};

// The quick-check notification's class identifier.
struct CLSID;
const CLSID& quick_check_notification_class();
