// Where the main window's pieces sit: the SearchBox and the Search button
// share the top row, the ResultView takes what is left above the menu bar.
#pragma once

#include "platform/user/device_geometry.h"

inline constexpr int SEARCH_ROW_HEIGHT = 25;
inline constexpr int SEARCH_BUTTON_WIDTH = 70;
inline constexpr int SEARCH_BUTTON_LEFT = SCREEN_WIDTH - SEARCH_BUTTON_WIDTH;

// The main window and the ResultView each take their height from the
// bottom edge less both bars; see fit_above_menu_bar.
inline constexpr int BOTH_BARS_HEIGHT = NAVIGATION_BAR_HEIGHT + MENU_BAR_HEIGHT;

// The ResultView is made here, under the search row, and then moved to its place.
inline constexpr int RESULT_VIEW_MADE_TOP = SEARCH_ROW_HEIGHT;
inline constexpr int RESULT_VIEW_MADE_HEIGHT = 300;
