// Where the desktop has a system tray, the picture on the navigation bar is
// also a tray icon: a click there is a tap on the picture, which can first
// take the desktop's selection (see copy_desktop_selection). A tray message
// stands in for a desktop notification where no notification server runs.
#include <QClipboard>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QWindow>
#include <memory>

#include "platform/qt/desktop.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/shell/shell_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

struct Tray {
    std::unique_ptr<QSystemTrayIcon> icon;
    HWND control = nullptr;  // the picture a click taps, also without a tray
    bool tapping = false;    // a tap from the tray is on its way
};

Tray& tray()
{
    static Tray instance;
    return instance;
}

// A tap on the navigation bar leaves the program in front where it is; on
// the desktop, a click on the picture must not take the keyboard focus from
// the program in front either. While the pointer is over the picture, the
// device screen does not accept the focus, so the desktop leaves it where
// it is when the button goes down.
class FocusKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            QWidget* screen = device_screen();
            QWindow* desktop_window = screen != nullptr ? screen->windowHandle() : nullptr;
            if (desktop_window != nullptr)
                desktop_window->setFlag(Qt::WindowDoesNotAcceptFocus, event->type() == QEvent::Enter);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void tap_from_tray()
{
    Tray& t = tray();
    HWND target = t.control;
    if (!IsWindow(target) || t.tapping)
        return;
    t.tapping = true;
    SendMessageW(target, WM_LBUTTONDOWN, 1, MAKELPARAM(8, 8));
    if (IsWindow(target))
        SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
    t.tapping = false;
}

void mirror_navigation_picture(HWND control, const QPixmap& picture)
{
    Window* window = find_window(control);
    if (window == nullptr || window->parent != navigation_bar())
        return;
    if (window->widget != nullptr && window->widget->findChild<FocusKeeper*>() == nullptr)
        window->widget->installEventFilter(new FocusKeeper(window->widget));
    Tray& t = tray();
    t.control = control;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (t.icon == nullptr) {
        t.icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(t.icon.get(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                tap_from_tray();
        });
    }
    t.icon->setIcon(QIcon(picture));
    t.icon->setToolTip(QStringLiteral("Kelmo"));
    t.icon->show();
}

void forget_navigation_picture(HWND control)
{
    Tray& t = tray();
    if (t.control != control)
        return;
    t.control = nullptr;
    if (t.icon != nullptr)
        t.icon->hide();
}

bool show_tray_message(const QString& title, const QString& text)
{
    Tray& t = tray();
    if (t.icon == nullptr || !t.icon->isVisible())
        return false;
    t.icon->showMessage(title, text, QSystemTrayIcon::Information);
    return true;
}

}  // namespace platform_qt

using namespace platform_qt;

BOOL tap_is_from_desktop_tray()
{
    return tray().tapping ? TRUE : FALSE;
}

BOOL copy_desktop_selection()
{
    QClipboard* clipboard = QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
    if (clipboard == nullptr || !clipboard->supportsSelection())
        return FALSE;
    const QString selection = clipboard->text(QClipboard::Selection);
    if (selection.isEmpty())
        return FALSE;
    clipboard->setText(selection, QClipboard::Clipboard);
    return TRUE;
}
