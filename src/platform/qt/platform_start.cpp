// Start-up of the platform: the desktop application, the device screen
// with its navigation bar, the presenters of modal UI, the station.
#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "platform/qt/desktop.h"
#include "platform/qt/remote_link.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/user/platform_start.h"
#include "platform/user/window_api.h"

using namespace platform_qt;

namespace {

QApplication*& application()
{
    static QApplication* instance = nullptr;
    return instance;
}

}  // namespace

bool start_platform(int& argc, char** argv)
{
    if (application() != nullptr)
        return true;
    // Device pixels are tiny on a desktop: show each as 2 x 2 (Qt renders
    // text at that resolution, so it stays sharp).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform != nullptr && std::strcmp(platform, "offscreen") == 0;
    if (std::getenv("QT_SCALE_FACTOR") == nullptr && !offscreen)
        setenv("QT_SCALE_FACTOR", "2", 0);
    application() = new QApplication(argc, argv);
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
