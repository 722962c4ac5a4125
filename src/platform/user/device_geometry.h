// Nothing to implement: the screen's figures only.
// The handheld's screen in device pixels: the navigation bar across the top,
// a program's menu bar across the bottom, and the work area between them.
#pragma once

inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 320;

inline constexpr int NAVIGATION_BAR_HEIGHT = 26;
inline constexpr int MENU_BAR_HEIGHT = 26;
inline constexpr int MENU_BAR_TOP = SCREEN_HEIGHT - MENU_BAR_HEIGHT;

// A top-level window starts under the navigation bar and may reach down
// over the menu bar's rows.
inline constexpr int BELOW_NAVIGATION_BAR_HEIGHT = SCREEN_HEIGHT - NAVIGATION_BAR_HEIGHT;

inline constexpr int WORK_AREA_TOP = NAVIGATION_BAR_HEIGHT;
inline constexpr int WORK_AREA_BOTTOM = MENU_BAR_TOP;
inline constexpr int WORK_AREA_HEIGHT = WORK_AREA_BOTTOM - WORK_AREA_TOP;
