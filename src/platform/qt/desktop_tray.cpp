// Where the desktop has a system tray, the picture on the navigation bar is
// also a tray icon (a click there is a tap on the picture), and a
// notification shown while the device screen is not in front is also a
// desktop notification.
#include <QSystemTrayIcon>
#include <QTextDocumentFragment>
#include <memory>

#include "platform/qt/window_system.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

struct Tray {
    std::unique_ptr<QSystemTrayIcon> icon;
    HWND control = nullptr;
};

Tray& tray()
{
    static Tray instance;
    return instance;
}

}  // namespace

void mirror_navigation_picture(HWND control, const QPixmap& picture)
{
    Window* window = find_window(control);
    if (window == nullptr || window->parent != navigation_bar() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    Tray& t = tray();
    if (t.icon == nullptr) {
        t.icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(t.icon.get(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
            HWND target = tray().control;
            if (reason != QSystemTrayIcon::Trigger || !IsWindow(target))
                return;
            SendMessageW(target, WM_LBUTTONDOWN, 1, MAKELPARAM(8, 8));
            if (IsWindow(target))
                SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
        });
    }
    t.control = control;
    t.icon->setIcon(QIcon(picture));
    t.icon->setToolTip(QStringLiteral("Kelmo"));
    t.icon->show();
}

void forget_navigation_picture(HWND control)
{
    Tray& t = tray();
    if (t.control == control && t.icon != nullptr) {
        t.icon->hide();
        t.control = nullptr;
    }
}

void show_desktop_notification(const std::u16string& title, const std::u16string& html)
{
    Tray& t = tray();
    QWidget* screen = device_screen();
    if (t.icon == nullptr || !t.icon->isVisible() || screen == nullptr || screen->isActiveWindow())
        return;
    const QString text = QTextDocumentFragment::fromHtml(QString::fromStdU16String(html)).toPlainText().trimmed();
    t.icon->showMessage(QString::fromStdU16String(title), text, QSystemTrayIcon::Information);
}

}  // namespace platform_qt
