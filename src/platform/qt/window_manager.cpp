// The desktop's window manager, as far as "the foreground window" needs it:
// whether one runs on this X display, and whether it holds the device
// screen as its active window (_NET_ACTIVE_WINDOW).
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

#include "platform/qt/screen.h"
#include "platform/qt/x_desktop.h"

namespace platform_qt {
namespace {

constexpr xcb_window_t NO_WINDOW = 0;

xcb_connection_t* x_connection()
{
    auto* x = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x != nullptr ? x->connection() : nullptr;
}

xcb_window_t root_window(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : NO_WINDOW;
}

// The window a root property of type WINDOW names, else none.
xcb_window_t root_window_property(xcb_connection_t* connection, const char* name)
{
    std::uint32_t window = NO_WINDOW;
    read_root_property(connection, root_window(connection), name, XCB_ATOM_WINDOW, &window, 1);
    return window;
}

// Sees the root window's _NET_ACTIVE_WINDOW change (Qt already asks for
// the root's property changes) and tells when it names the device screen.
// The atom is made if need be: a manager may start after the program.
class ActiveWindowWatcher : public QAbstractNativeEventFilter {
public:
    ActiveWindowWatcher(xcb_connection_t* connection, void (*became_active)())
        : root_(root_window(connection)), active_(named_atom(connection, "_NET_ACTIVE_WINDOW", true)),
          became_active_(became_active)
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == root_ && change->atom == active_ && device_screen_is_wm_active())
            became_active_();
        return false;
    }

private:
    xcb_window_t root_;
    xcb_atom_t active_;
    void (*became_active_)();
};

}  // namespace

void watch_window_manager(void (*became_active)())
{
    xcb_connection_t* connection = x_connection();
    if (connection == nullptr)
        return;
    static ActiveWindowWatcher* watcher = nullptr;
    if (watcher != nullptr)
        return;
    watcher = new ActiveWindowWatcher(connection, became_active);
    qGuiApp->installNativeEventFilter(watcher);
}

bool window_manager_runs()
{
    xcb_connection_t* connection = x_connection();
    return connection != nullptr && root_window_property(connection, "_NET_SUPPORTING_WM_CHECK") != NO_WINDOW;
}

bool device_screen_is_wm_active()
{
    xcb_connection_t* connection = x_connection();
    QWidget* screen = device_screen();
    if (connection == nullptr || screen == nullptr || screen->windowHandle() == nullptr)
        return false;
    const xcb_window_t device = static_cast<xcb_window_t>(screen->windowHandle()->winId());
    if (root_window_property(connection, "_NET_ACTIVE_WINDOW") != device)
        return false;
    // A manager may name a window active that took no keyboard focus (a
    // click on the navigation-bar icon): the keyboard must be here too.
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool keyboard_here = focus != nullptr && focus->focus == device;
    std::free(focus);
    return keyboard_here;
}

}  // namespace platform_qt
