/*
 * Tells a hold from a tap on a control, and for a hold fills, shows and destroys a popup menu
 * within one call. The press's lParam travels unchanged between the functions; its low word is x
 * and its high word is y. A separate helper forwards a subclassed control's unhandled messages.
 */
#include "views/hold_menu.h"

#include "platform/shell/shell_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/window_api.h"

bool is_hold(HWND control, LPARAM point)
{
    SHRGINFO info{};
    info.cbSize = SHRGINFO_HANDHELD_SIZE;
    info.hwndClient = control;
    info.ptDown.x = LOWORD(static_cast<std::uintptr_t>(point));
    info.ptDown.y = HIWORD(static_cast<std::uintptr_t>(point));
    // Asks for the gesture as the return value, which the comparison with GN_CONTEXTMENU needs.
    info.dwFlags = SHRG_RETURNCMD;
    return SHRecognizeGesture(&info) == GN_CONTEXTMENU;
}

void show_hold_menu(HWND control, LPARAM point, void (*fill)(HMENU menu, HWND control))
{
    HMENU menu = CreatePopupMenu();
    fill(menu, control);
    TrackPopupMenuEx(menu, 0, LOWORD(static_cast<std::uintptr_t>(point)), HIWORD(static_cast<std::uintptr_t>(point)),
                     control, nullptr);
    DestroyMenu(menu);
}

LRESULT hold_menu_or_pass(HWND control, WPARAM wparam, LPARAM point, void (*fill)(HMENU menu, HWND control),
                          LRESULT (*pass_on)(HWND, UINT, WPARAM, LPARAM))
{
    if (!is_hold(control, point))
        return pass_on(control, WM_LBUTTONDOWN, wparam, point);
    show_hold_menu(control, point, fill);
    return 0;
}

LRESULT pass_to_previous(WNDPROC previous, HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (previous == nullptr)
        return DefWindowProcW(control, message, wparam, lparam);
    return CallWindowProcW(previous, control, message, wparam, lparam);
}
