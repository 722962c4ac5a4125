/*
 * Tells a tap from a hold with the shell's gesture recognizer and runs a popup menu that the
 * caller fills.
 */
#include "views/hold_menu.h"

#include "platform/shell/shell_api.h"
#include "platform/user/menu_api.h"

bool is_hold(HWND control, LPARAM point)
{
    SHRGINFO info{};
    info.cbSize = SHRGINFO_HANDHELD_SIZE;
    info.hwndClient = control;
    info.ptDown.x = LOWORD(static_cast<std::uintptr_t>(point));
    info.ptDown.y = HIWORD(static_cast<std::uintptr_t>(point));
    info.dwFlags = SHRG_RETURNCMD;
    return SHRecognizeGesture(&info) == GN_CONTEXTMENU;
}

void show_hold_menu(HWND control, LPARAM point, void (*fill)(HMENU menu, HWND control))
{
    HMENU menu = CreatePopupMenu();
    fill(menu, control);
    TrackPopupMenuEx(menu, 0, LOWORD(static_cast<std::uintptr_t>(point)), HIWORD(static_cast<std::uintptr_t>(point)),
                     control, nullptr);
    // TrackPopupMenuEx returns only once the menu has closed, so the menu can be destroyed here.
    DestroyMenu(menu);
}
