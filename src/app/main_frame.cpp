#include "app/main_frame.h"

#include "app/nav_bar_icon.h"
#include "platform/gdi/gdi_api.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"

// {CA777AF7-3CDE-4C15-A7CD-81F629ABA6B8}
const CLSID& quick_check_notification_class()
{
    static const CLSID id{0xCA777AF7, 0x3CDE, 0x4C15, {0xA7, 0xCD, 0x81, 0xF6, 0x29, 0xAB, 0xA6, 0xB8}};
    return id;
}

MainFrame::MainFrame() = default;

MainFrame::~MainFrame()
{
    SHNotificationRemove(&quick_check_notification_class(), QUICK_CHECK_NOTIFICATION_ID);
    // The windows go first, so that no message reaches a view or a font that
    // is gone. Detaching MainFrame first tells the window procedure that this
    // destruction is no close request from the desktop.
    if (main_window != nullptr && IsWindow(main_window)) {
        SetWindowLongW(main_window, GWL_USERDATA, 0);
        DestroyWindow(main_window);
    }
    if (menu_bar != nullptr && IsWindow(menu_bar))
        DestroyWindow(menu_bar);
    remove_nav_icon(*this);
    result_view.dictionary = nullptr;
    dictionary.reset();
    if (search_box.font != nullptr)
        DeleteObject(search_box.font);
    if (result_view.font != nullptr)
        DeleteObject(result_view.font);
    // Members: result_view frees the page buffer, then search_box goes.
}
