// Start-up of the platform: the desktop application, the device screen
// with its navigation bar, the presenters of modal UI, the station.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/qt/desktop.h"
#include "platform/qt/remote_link.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/qt/x_desktop.h"
#include "platform/user/device_scale.h"
#include "platform/user/platform_start.h"
#include "platform/user/window_api.h"

using namespace platform_qt;

namespace {

QApplication*& application()
{
    static QApplication* instance = nullptr;
    return instance;
}

// The desktop's available height in its own pixels (the user's
// QT_SCALE_FACTOR applied). Only X tells it before Qt starts; elsewhere the
// height of a common desktop stands in.
int available_desktop_height(const XDesktop* x, double desktop_factor)
{
    constexpr int COMMON_DESKTOP_HEIGHT = 1080;
    const int height = x != nullptr ? x->available_height() : 0;
    return static_cast<int>((height > 0 ? height : COMMON_DESKTOP_HEIGHT) / desktop_factor);
}

// Makes the application with Qt's scale factor for the whole program: the
// user's own, times the device screen's whole scale. Qt renders text at that
// resolution, so it stays sharp. The user's value is back in the
// environment afterwards, for the programs this one starts.
QApplication* make_scaled_application(int& argc, char** argv, int device_scale)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::strcmp(platform, "offscreen") == 0)
        return new QApplication(argc, argv);
    const QByteArray users_own = qgetenv("QT_SCALE_FACTOR");
    bool valid = false;
    const double user_factor = users_own.toDouble(&valid);
    const double desktop_factor = valid && user_factor > 0 ? user_factor : 1.0;
    // Asked only when no scale was chosen; held open until Qt has its own
    // connection.
    std::optional<XDesktop> x;
    if (device_scale <= 0) {
        if ((platform == nullptr || std::strncmp(platform, "xcb", 3) == 0) && std::getenv("DISPLAY") != nullptr)
            x.emplace();
        device_scale = device_scale_for_desktop(available_desktop_height(x ? &*x : nullptr, desktop_factor));
    }
    set_device_scale(device_scale);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(desktop_factor * device_scale));
    auto* application = new QApplication(argc, argv);
    if (users_own.isNull())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", users_own);
    return application;
}

}  // namespace

bool start_platform(int& argc, char** argv, int device_scale)
{
    if (application() != nullptr)
        return true;
    application() = make_scaled_application(argc, argv, device_scale);
    QApplication::setQuitOnLastWindowClosed(false);
    install_desktop_presenters();
    show_device_screen();
    join_station();
    return true;
}

void stop_platform()
{
    if (application() == nullptr)
        return;
    leave_station();
    for (HWND handle : top_level_windows())
        DestroyWindow(handle);
    delete_doomed_widgets();
}
