// The test hooks that look into the Qt backend: running the loop, control
// state, the tray and the notifications, the device screen's picture.
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "platform/qt/controls.h"
#include "platform/qt/desktop.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/queue.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/testing/testing.h"
#include "platform/user/window_api.h"

using namespace platform_qt;

namespace platform_testing {

FakeFontFamilies::FakeFontFamilies(std::vector<std::u16string> families)
{
    set_enumerated_families(std::move(families));
}

FakeFontFamilies::~FakeFontFamilies()
{
    // Goes back to no override rather than to an earlier list, so nested objects do not restore
    // the outer one's families.
    set_enumerated_families(std::nullopt);
}

void run_until_idle()
{
    // Two quiet rounds in a row: a dispatched message may post another, and
    // a desktop event may post a message.
    for (int quiet = 0, rounds = 0; quiet < 2 && rounds < 10000; ++rounds) {
        pump_desktop_events(false);
        bool dispatched = false;
        while (dispatch_one_queued())
            dispatched = true;
        // A round that dispatched anything starts the count again: if only the first round has
        // work, the loop ends after the third. The limit of 10000 counts rounds, not messages, so
        // the inner loop must run dry by itself.
        quiet = dispatched ? 0 : quiet + 1;
    }
    // Done after the loop, when no message dispatched from here is still being handled.
    delete_doomed_widgets();
}

void run_for(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Time is checked only between rounds, so a slow handler makes the call run longer. With 0 or
    // less no round runs, and only the deletion below happens.
    while (timer.elapsed() < milliseconds) {
        pump_desktop_events(false);
        while (dispatch_one_queued()) {}
    }
    delete_doomed_widgets();
}

QWidget* widget_of(HWND handle)
{
    Window* window = find_window(handle);
    return window != nullptr ? window->widget.data() : nullptr;
}

std::u16string control_text(HWND control)
{
    Window* window = find_window(control);
    // Qualified to name the backend's function, as this hook has the same name.
    return window != nullptr ? platform_qt::control_text(*window) : std::u16string();
}

std::pair<int, int> edit_selection(HWND control)
{
    Window* window = find_window(control);
    // The fallback equals a caret at the very start, so a test cannot tell an unknown handle by
    // it.
    return window != nullptr ? edit_selection_of(*window) : std::pair<int, int>{0, 0};
}

int first_visible_line(HWND control)
{
    Window* window = find_window(control);
    return window != nullptr ? edit_first_visible_line(*window) : 0;
}

bool is_checked(HWND control)
{
    // qobject_cast gives null for a null widget as well as for one of another class, so both read
    // as unchecked.
    auto* button = qobject_cast<QAbstractButton*>(widget_of(control));
    return button != nullptr && button->isChecked();
}

bool is_enabled(HWND control)
{
    return IsWindowEnabled(control) != FALSE;
}

bool is_visible(HWND control)
{
    return IsWindowVisible(control) != FALSE;
}

std::vector<std::u16string> combo_items(HWND control)
{
    std::vector<std::u16string> items;
    if (auto* combo = qobject_cast<QComboBox*>(widget_of(control)))
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdU16String());
    return items;
}

int combo_selection(HWND control)
{
    auto* combo = qobject_cast<QComboBox*>(widget_of(control));
    // Qt's currentIndex is also -1 when nothing is selected, so that case looks the same as a
    // control that is no combo box.
    return combo != nullptr ? combo->currentIndex() : -1;
}

std::u16string font_family(HWND control)
{
    QWidget* widget = widget_of(control);
    if (widget == nullptr)
        return {};
    // QFontInfo tells the font that was really matched; the widget's QFont would give the family
    // that was asked for.
    return QFontInfo(widget->font()).family().toStdU16String();
}

std::u16string navigation_bar_title()
{
    // Takes the text of the foreground window, and is empty when that handle is not found.
    HWND front = local_foreground();
    Window* window = find_window(front);
    return window != nullptr ? window->text : std::u16string();
}

void set_hold_duration(int milliseconds)
{
    set_hold_milliseconds(milliseconds);
}

std::vector<ShownNotification> shown_notifications()
{
    std::vector<ShownNotification> shown;
    each_notification_shown(
        [&shown](const std::u16string& title, const std::u16string& html, DWORD id, DWORD duration) {
            // Title and html are copied, so the result does not depend on the notifications
            // staying up.
            shown.push_back({title, html, id, duration});
        });
    return shown;
}

void click_tray_icon()
{
    tap_from_tray();
}

bool grab_device_screen(const char* png_path_utf8)
{
    QWidget* screen = device_screen();
    if (screen == nullptr || png_path_utf8 == nullptr)
        return false;
    // Renders the widget itself instead of copying pixels off the desktop, so windows lying over
    // it do not show in the picture. Like all widget work, it belongs on the GUI thread.
    QPixmap picture = screen->grab();
    return picture.save(QString::fromUtf8(png_path_utf8), "PNG");
}

}  // namespace platform_testing

namespace {

// Posts one message after the first paint event it sees. An event filter runs before the widget
// handles the event, so at that moment nothing has been drawn yet and the post has to be put off.
class PaintWatcher : public QObject {
public:
    PaintWatcher(HWND window, UINT message) : window_(window), message_(message) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter stays installed after the first paint; done_ keeps later paints from posting
        // again.
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After this paint has been drawn and flushed.
            HWND window = window_;
            UINT message = message_;
            // The zero timer fires once control is back in the event loop. It captures copies
            // instead of `this`, so it does not need the watcher to be alive by then.
            QTimer::singleShot(0, [window, message] { PostMessageW(window, message, 0, 0); });
        }
        // Lets the event go on to the widget; true would swallow the paint.
        return false;
    }

private:
    HWND window_;
    UINT message_;
    bool done_ = false;
};

}  // namespace

void platform_testing::notify_when_painted(HWND window, UINT message)
{
    // The device screen must exist by now: without one, nothing is watched and the message is
    // never posted.
    if (QWidget* screen = device_screen())
        screen->installEventFilter(new PaintWatcher(window, message));
}
