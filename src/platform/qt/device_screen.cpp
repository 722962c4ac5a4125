// The device screen: one desktop window of the handheld's size in device
// pixels that holds every top-level window, with the shell's navigation bar
// (class "HHTAskBar") in its top rows. It also keeps which window is in front.
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "platform/qt/controls.h"
#include "platform/qt/remote_link.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/user/dialog_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {

// Closing the desktop window switches the device off: the program's loop
// ends as after its own exit command. Termination signals end it so too.
void close_from_desktop()
{
    PostQuitMessage(0);
}

namespace {

class DeviceScreen : public QWidget {
public:
    DeviceScreen()
    {
        setFixedSize(SCREEN_WIDTH, SCREEN_HEIGHT);
        setWindowTitle(QStringLiteral("Kelmo"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        close_from_desktop();
    }
};

class NavigationBarWidget : public QWidget {
public:
    explicit NavigationBarWidget(QWidget* parent) : QWidget(parent)
    {
        done = new QPushButton(QStringLiteral("ok"), this);
        done->setFocusPolicy(Qt::NoFocus);
        done->setGeometry(SCREEN_WIDTH - 34, 3, 30, 20);
        done->hide();
        QObject::connect(done, &QPushButton::clicked, [] {
            HWND front = local_foreground();
            if (front != nullptr)
                SendMessageW(front, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        });
    }

    QString title;
    QPushButton* done;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(NAVIGATION_BAR_BLUE));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        // The title ends before the icon's place at x 135: a long one (a
        // dialog's) is set smaller rather than cut, and elided only below 10 px.
        const QRect area(6, 0, 126, height());
        int size = 13;
        for (; size > 10; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(title) <= area.width())
                break;
        }
        font.setPixelSize(size);
        painter.setFont(font);
        const QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};

struct Screen {
    DeviceScreen* widget = nullptr;
    HWND navigation_bar = nullptr;
    HWND foreground = nullptr;
    std::vector<HWND> done_buttons;
    std::vector<QPointer<QWidget>> in_front;  // open message boxes and file dialogs
};

Screen& screen()
{
    static Screen instance;
    return instance;
}

NavigationBarWidget* navigation_widget()
{
    Window* bar = find_window(screen().navigation_bar);
    return bar != nullptr ? static_cast<NavigationBarWidget*>(bar->widget.data()) : nullptr;
}

// Shell windows stay above the program's: the navigation bar always, the
// menu bar of the window in front with it.
void raise_shell_windows()
{
    for (HWND handle : top_level_windows()) {
        Window* window = find_window(handle);
        if (window != nullptr && window->widget != nullptr && window->window_class->kind == ControlKind::menu_bar &&
            window->parent == screen().foreground)
            window->widget->raise();
    }
    if (Window* bar = find_window(screen().navigation_bar); bar != nullptr && bar->widget != nullptr)
        bar->widget->raise();
}

// Modal pieces stay above every window of the program, newest on top.
void raise_pieces_in_front()
{
    for (const QPointer<QWidget>& piece : screen().in_front) {
        if (piece == nullptr || !piece->isVisible())
            continue;
        piece->raise();
        if (piece->isWindow())
            piece->activateWindow();
    }
}

// The station's record of the user's foreground window. Without a window
// manager it follows the windows programs bring forward; under one it
// follows the manager's active window, so a program merely started does not
// take it from the one the user is in.
void record_foreground(HWND front)
{
    if (remote_windows() == nullptr || front == nullptr)
        return;
    if (window_manager_runs() && !device_screen_is_wm_active())
        return;
    remote_windows()->set_foreground(front);
}

// The window manager made the device screen its active window: the user is
// in this program now. Not so for a click on the navigation-bar icon, which
// leaves the keyboard with the program in front (the screen then takes no
// focus, though a manager may still name it active).
void follow_window_manager()
{
    QWidget* widget = screen().widget;
    if (widget == nullptr || widget->windowHandle() == nullptr ||
        (widget->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus) != 0)
        return;
    if (HWND front = local_foreground(); front != nullptr && remote_windows() != nullptr)
        remote_windows()->set_foreground(front);
}

}  // namespace

QFont device_font()
{
    // The handheld's 9-point system face at its 96 dots per inch.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

void hold_in_front(QWidget* piece)
{
    release_from_front(piece);
    screen().in_front.emplace_back(piece);
    raise_pieces_in_front();
}

void release_from_front(QWidget* piece)
{
    auto& pieces = screen().in_front;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [piece](const QPointer<QWidget>& held) { return held == nullptr || held == piece; }),
                 pieces.end());
}

QWidget* program_focus()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return screen().widget != nullptr ? screen().widget->focusWidget() : nullptr;
}

void focus_round(const std::vector<QWidget*>& stops, QWidget* focus, bool next)
{
    if (stops.empty())
        return;
    auto at = std::find_if(stops.begin(), stops.end(),
                           [focus](QWidget* stop) { return stop == focus || stop->isAncestorOf(focus); });
    std::size_t index = 0;
    if (at != stops.end())
        index = (static_cast<std::size_t>(at - stops.begin()) + (next ? 1 : stops.size() - 1)) % stops.size();
    else if (!next)
        index = stops.size() - 1;
    stops[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

QWidget* device_screen()
{
    if (screen().widget == nullptr && QApplication::instance() != nullptr)
        screen().widget = new DeviceScreen;
    return screen().widget;
}

void show_device_screen()
{
    QWidget* widget = device_screen();
    if (widget == nullptr)
        return;
    widget->show();
    // Activating the desktop window does not change the user's foreground
    // window, unless a window manager made it its active one (see
    // record_foreground): on the device a tap on the navigation bar leaves
    // the program in front where it is, and the navigation-bar icon relies
    // on that.
    if (screen().navigation_bar != nullptr)
        return;
    watch_window_manager(&follow_window_manager);
    screen().navigation_bar = CreateWindowExW(0, u"HHTAskBar", u"", WS_POPUP | WS_VISIBLE, 0, 0, SCREEN_WIDTH,
                                              NAVIGATION_BAR_HEIGHT, nullptr, nullptr, nullptr, nullptr);
}

HWND navigation_bar()
{
    return screen().navigation_bar;
}

QWidget* make_navigation_bar_widget(Window&, QWidget* parent)
{
    return new NavigationBarWidget(parent);
}

LRESULT navigation_bar_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(handle, message, wparam, lparam);
}

void refresh_navigation_bar()
{
    NavigationBarWidget* bar = navigation_widget();
    if (bar == nullptr)
        return;
    Window* front = find_window(screen().foreground);
    bar->title = front != nullptr ? QString::fromStdU16String(front->text) : QString();
    const auto& done = screen().done_buttons;
    bar->done->setVisible(front != nullptr && std::find(done.begin(), done.end(), front->handle) != done.end());
    bar->update();
    if (screen().widget != nullptr)
        screen().widget->setWindowTitle(bar->title.isEmpty() ? QStringLiteral("Kelmo") : bar->title);
}

void set_done_button(HWND dialog, bool shown)
{
    auto& done = screen().done_buttons;
    done.erase(std::remove(done.begin(), done.end(), dialog), done.end());
    if (shown)
        done.push_back(dialog);
    refresh_navigation_bar();
}

void bring_forward(HWND handle, bool owned)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr || window->is_child())
        return;
    HWND front = handle;
    window->widget->raise();
    // A window disabled under a modal dialog comes forward with the dialog
    // on top, never over it.
    if (!window->widget->isEnabled())
        owned = true;
    if (owned) {
        for (HWND other : top_level_windows()) {
            Window* candidate = find_window(other);
            if (candidate != nullptr && candidate->parent == handle && candidate->widget != nullptr &&
                candidate->window_class->kind != ControlKind::menu_bar && candidate->widget->isVisible()) {
                candidate->widget->raise();
                front = other;
            }
        }
    }
    screen().foreground = front;
    raise_shell_windows();
    if (screen().widget != nullptr) {
        screen().widget->raise();
        screen().widget->activateWindow();
    }
    raise_pieces_in_front();
    refresh_navigation_bar();
    record_foreground(front);
}

HWND local_foreground()
{
    return find_window(screen().foreground) != nullptr ? screen().foreground : nullptr;
}

void forget_foreground(HWND handle)
{
    set_done_button(handle, false);
    if (screen().foreground != handle)
        return;
    // The owner, or else the newest visible window, comes to the front.
    screen().foreground = nullptr;
    auto windows = top_level_windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* window = find_window(*it);
        if (window != nullptr && window->widget != nullptr && window->widget->isVisible() &&
            window->window_class->kind != ControlKind::menu_bar &&
            window->window_class->kind != ControlKind::navigation_bar) {
            screen().foreground = *it;
            break;
        }
    }
    raise_shell_windows();
    raise_pieces_in_front();
    refresh_navigation_bar();
    if (screen().foreground != nullptr)
        record_foreground(screen().foreground);
}

}  // namespace platform_qt

using namespace platform_qt;

BOOL SetForegroundWindow(HWND handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    const bool owned = (value & 1) != 0;
    HWND plain = reinterpret_cast<HWND>(value & ~static_cast<std::uintptr_t>(1));
    if (find_window(plain) != nullptr) {
        bring_forward(plain, owned);
        return TRUE;
    }
    if (remote_windows() != nullptr)
        return remote_windows()->set_foreground(handle) ? TRUE : FALSE;
    return FALSE;
}

HWND GetForegroundWindow()
{
    if (remote_windows() != nullptr)
        if (HWND front = remote_windows()->foreground(); front != nullptr)
            return front;
    return local_foreground();
}
