#include "app/nav_bar_icon.h"

#include "app/main_frame.h"
#include "platform/gdi/gdi_api.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "views/hold_menu.h"

namespace {

MainFrame* frame_of(HWND icon)
{
    return reinterpret_cast<MainFrame*>(GetWindowLongW(icon, GWL_USERDATA));
}

// Asks the viewer of this class to copy its selection, when it is the window
// in front. The send returns once the viewer has put it on the clipboard.
bool ask_viewer_to_copy(LPCWSTR viewer_class, UINT message, WPARAM wparam)
{
    HWND viewer = FindWindowW(viewer_class, nullptr);
    if (viewer == nullptr || viewer != GetForegroundWindow())
        return false;
    SendMessageW(GetWindow(viewer, GW_CHILD), message, wparam, 0);
    return true;
}

LRESULT on_tap(HWND icon, MainFrame& frame, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Lets the shell follow the stylus until it is lifted or held; a tap and
    // a hold act alike.
    is_hold(icon, lparam);
    if (frame.options.viewer_support == 1) {
        if (ask_viewer_to_copy(u"Zentor_", WM_COPY, 0) || ask_viewer_to_copy(u"Marvik_", WM_COMMAND, CMD_COPY)) {
            PostMessageW(frame.main_window, WM_PASTE, 0, 0);
            return 0;
        }
        // A click on the desktop's tray icon: every program there has a
        // selection, which the desktop copies as a viewer would.
        if (tap_is_from_desktop_tray())
            copy_desktop_selection();
    }
    if (frame.options.quick_paste == 1) {
        PostMessageW(frame.main_window, WM_PASTE, 0, 0);
        return 0;
    }
    SetForegroundWindow(frame.main_window);
    return CallWindowProcW(frame.nav_icon.previous_proc, icon, message, wparam, lparam);
}

}  // namespace

void remove_nav_icon(MainFrame& frame)
{
    if (frame.nav_icon.window != nullptr && IsWindow(frame.nav_icon.window)) {
        // The picture goes with its icon: each icon loads its own.
        auto picture = reinterpret_cast<HGDIOBJ>(SendMessageW(frame.nav_icon.window, STM_GETIMAGE, IMAGE_BITMAP, 0));
        DestroyWindow(frame.nav_icon.window);
        if (picture != nullptr)
            DeleteObject(picture);
    }
    frame.nav_icon.window = nullptr;
}

void update_nav_icon(MainFrame& frame)
{
    remove_nav_icon(frame);
    if (frame.options.nav_icon_enabled != 1)
        return;
    HWND bar = FindWindowW(u"HHTAskBar", nullptr);
    if (bar == nullptr)
        return;
    frame.nav_icon.window = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP,
                                            frame.options.icon_position, 6, 16, 16, bar, nullptr, nullptr, nullptr);
    if (frame.nav_icon.window == nullptr)
        return;
    HBITMAP picture = LoadBitmapW(frame.instance, TRAY_BITMAP_NAME);
    SendMessageW(frame.nav_icon.window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    frame.nav_icon.previous_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(frame.nav_icon.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&nav_icon_procedure)));
    SendMessageW(frame.nav_icon.window, MSG_SET_MAINFRAME, 0, reinterpret_cast<LPARAM>(&frame));
}

LRESULT nav_icon_procedure(HWND icon, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == MSG_SET_MAINFRAME) {
        SetWindowLongW(icon, GWL_USERDATA, lparam);
        return 0;
    }
    MainFrame* frame = frame_of(icon);
    if (frame == nullptr)
        return DefWindowProcW(icon, message, wparam, lparam);
    switch (message) {
    case WM_LBUTTONDOWN:
    // The desktop reports a second tap soon after the first as a double
    // click; for the icon it is one more tap.
    case WM_LBUTTONDBLCLK: return on_tap(icon, *frame, message, wparam, lparam);
    default: return CallWindowProcW(frame->nav_icon.previous_proc, icon, message, wparam, lparam);
    }
}
