/*
 * Builds the application's top window and routes its messages. create_main_window registers the
 * class, then creates the window, the menu bar and the child views in that order, and ends by
 * loading the settings and the dictionary popup. The MainFrame pointer travels through
 * CreateWindowExW into the window's user data, where main_window_procedure finds it for later
 * messages. Commands go to handle_command, except EXIT, which posts WM_QUIT and so ends the
 * message loop.
 */
#include "app/main_window.h"

#include "app/commands.h"
#include "app/dictionary_menu.h"
#include "app/main_frame.h"
#include "app/settings_snapshot.h"
#include "platform/gdi/gdi_api.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "views/main_layout.h"

namespace {

bool register_main_class(LPCWSTR class_name, HINSTANCE instance)
{
    WNDCLASSW window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &main_window_procedure;
    window_class.hInstance = instance;
    // A class keeps its icon for the whole run; one copy serves every class.
    static HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON));
    window_class.hIcon = icon;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = class_name;
    return RegisterClassW(&window_class) != 0;
}

// Width and height come from the right and bottom edges, so that the window
// ends above the menu bar.
void fit_above_menu_bar(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    MoveWindow(window, frame.left, frame.top, frame.right, frame.bottom - BOTH_BARS_HEIGHT, FALSE);
}

bool create_menu_bar(MainFrame& frame)
{
    SHMENUBARINFO info{};
    info.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
    info.hwndParent = frame.main_window;
    info.nToolBarId = IDR_MENU_BAR;
    info.hInstRes = frame.instance;
    if (!SHCreateMenuBar(&info))
        return false;
    frame.menu_bar = info.hwndMB;
    return true;
}

HWND create_search_button(MainFrame& frame)
{
    // For a child window the menu argument carries the control's identifier. A click therefore
    // arrives at the main window as WM_COMMAND with CMD_SEARCH in the low word, and takes the same
    // path through on_command as a menu command.
    return CreateWindowExW(0, u"BUTTON", u"Search", WS_CHILD | WS_VISIBLE, SEARCH_BUTTON_LEFT, 0, SEARCH_BUTTON_WIDTH,
                           SEARCH_ROW_HEIGHT, frame.main_window,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(CMD_SEARCH)), frame.instance, nullptr);
}

MainFrame* frame_of(HWND window)
{
    return reinterpret_cast<MainFrame*>(GetWindowLongW(window, GWL_USERDATA));
}

LRESULT on_create(HWND window, LPARAM lparam)
{
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // From here on frame_of finds the MainFrame. The user data holds a plain pointer, so the
    // MainFrame has to outlive the window or clear this value first, as its destructor does.
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    return 0;
}

LRESULT on_command(MainFrame& frame, WPARAM wparam)
{
    if (LOWORD(wparam) == CMD_EXIT)
        PostQuitMessage(0);
    else
        handle_command(frame, LOWORD(wparam));
    return 0;
}

}  // namespace

// A failed step undoes nothing here: handles already stored in `frame` are left for MainFrame's
// destructor to close.
int create_main_window(MainFrame& frame, LPCWSTR class_name, LPCWSTR title, HINSTANCE instance, int show_command)
{
    frame.instance = instance;
    if (!register_main_class(class_name, instance))
        return 0;
    // WM_CREATE reaches main_window_procedure inside this call, before frame.main_window is
    // assigned. The last argument is what on_create receives as lpCreateParams.
    frame.main_window = CreateWindowExW(0, class_name, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, nullptr, nullptr, instance, &frame);
    if (frame.main_window == nullptr)
        return 0;
    fit_above_menu_bar(frame.main_window);
    if (!create_menu_bar(frame))
        return 0;
    // A window without its views cannot do its one job: stop as cleanly as
    // when the menu bar fails.
    if (!frame.search_box.create(frame.main_window, instance, show_command))
        return 0;
    if (!frame.result_view.create(frame.main_window, instance, show_command))
        return 0;
    frame.search_box.result_view = &frame.result_view;
    frame.search_button = create_search_button(frame);
    if (frame.search_button == nullptr)
        return 0;
    ShowWindow(frame.main_window, show_command);
    UpdateWindow(frame.main_window);
    SHInitExtraControls();
    // Needs both views to exist, since it sends each of them its font.
    apply_settings(frame);
    rebuild_dictionary_menu(frame);
    return 1;
}

LRESULT main_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE)
        return on_create(window, lparam);
    MainFrame* frame = frame_of(window);
    // Null for messages that come before WM_CREATE, and again once MainFrame's destructor has
    // cleared the user data. The WM_DESTROY of that tear-down thus takes the default path and
    // posts no second WM_QUIT.
    if (frame == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_COMMAND: return on_command(*frame, wparam);
    case WM_PASTE: handle_paste(*frame); return 0;
    case WM_DESTROY:
        // Closed by the desktop rather than through EXIT: end as EXIT does.
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}
