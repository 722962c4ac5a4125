// The 16 x 16 picture on the shell's navigation bar. A tap on it pastes the
// clipboard into the program without switching to it, after a Zentor or
// Marvik viewer in front has copied its selection.
#pragma once

#include "platform/user/window_types.h"

struct MainFrame;

// Places a new icon at the latest icon_position while nav_icon_enabled is
// exactly 1, and removes it otherwise. A step of apply_settings.
void update_nav_icon(MainFrame& frame);

// Destroys the icon, if there is one, and the picture it shows.
void remove_nav_icon(MainFrame& frame);

LRESULT nav_icon_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
