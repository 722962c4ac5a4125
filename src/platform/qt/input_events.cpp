// Desktop input into the procedure chain, and the tap-and-hold recogniser.
//
// An event on a control's widget becomes WM_KEYDOWN/WM_CHAR/WM_KEYUP or
// WM_LBUTTONDOWN/WM_LBUTTONUP and goes through the window's procedure
// chain, so that a subclass sees it first. Only when every message of the
// event reached the built-in procedure (or DefWindowProcW) does the widget
// get the original event; otherwise it is swallowed, and characters that did
// reach the control are typed into it one by one.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/input.h"
#include "platform/qt/queue.h"
#include "platform/qt/window_table.h"
#include "platform/shell/shell_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {

namespace {

struct RawInput {
    HWND handle;
    UINT message;
    WPARAM wparam;
    bool right_button;
    Qt::KeyboardModifiers modifiers;
    bool reached_default;
};

// Events held back while a press is being recognised, for the widget to
// get after its press when the press turns out to be a tap or a drag.
struct HeldEvent {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};

struct Gesture {
    int hold_milliseconds = 500;
    bool swallow_next_release = false;
    std::vector<HeldEvent> held;
};

// Movement beyond this many device pixels ends a hold: the stylus drags.
constexpr int DRAG_DISTANCE = 4;

std::vector<RawInput>& raw_stack()
{
    static std::vector<RawInput> stack;
    return stack;
}

Gesture& gesture()
{
    static Gesture instance;
    return instance;
}

bool dispatch_raw(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, bool right_button = false,
                  Qt::KeyboardModifiers modifiers = {})
{
    raw_stack().push_back({handle, message, wparam, right_button, modifiers, false});
    call_procedure(handle, message, wparam, lparam);
    bool reached = raw_stack().back().reached_default;
    raw_stack().pop_back();
    return reached;
}

UINT virtual_key(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + static_cast<UINT>(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + static_cast<UINT>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

LPARAM point_lparam(QObject* object, HWND handle, QPointF position)
{
    QPoint point = position.toPoint();
    Window* window = find_window(handle);
    auto* widget = qobject_cast<QWidget*>(object);
    if (window != nullptr && window->widget != nullptr && widget != nullptr && widget != window->widget &&
        window->widget->isAncestorOf(widget))
        point = widget->mapTo(window->widget, point);
    return MAKELPARAM(static_cast<unsigned>(std::clamp(point.x(), 0, 0xFFFF)),
                      static_cast<unsigned>(std::clamp(point.y(), 0, 0xFFFF)));
}

// Characters from a key or an input method: each unit as WM_CHAR.
bool dispatch_characters(HWND handle, const QString& text, bool all_reached, Qt::KeyboardModifiers modifiers = {})
{
    std::vector<std::pair<char16_t, bool>> units;
    for (QChar c : text) {
        if (c.unicode() == 0x7F)
            continue;  // Delete is a key, not a character
        units.push_back({c.unicode(), dispatch_raw(handle, WM_CHAR, c.unicode(), 1, false, modifiers)});
        all_reached = all_reached && units.back().second;
        if (find_window(handle) == nullptr)
            return false;
    }
    if (all_reached)
        return true;
    for (auto [unit, reached] : units)
        if (reached)
            type_character(handle, unit);
    return false;
}

// Sees the left button before any widget: it follows whether the button is
// down, holds back moves and the release while a press is recognised, and
// swallows the release that ends a hold.
class ReleaseWatcher : public QObject {
public:
    bool recognising = false;
    bool released = false;
    bool dragged = false;
    bool left_down = false;
    QPointF press_point;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        if (!object->isWidgetType())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseMove)
            return mouse_moved(object, mouse);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (type != QEvent::MouseButtonRelease) {
            left_down = true;
            press_point = mouse->globalPosition();
            return false;
        }
        left_down = false;
        Gesture& g = gesture();
        if (recognising) {
            released = true;
            hold_back(object, mouse);
            return true;
        }
        if (g.swallow_next_release) {
            g.swallow_next_release = false;
            return true;
        }
        return false;
    }

private:
    bool mouse_moved(QObject* object, QMouseEvent* mouse)
    {
        if (!recognising || (mouse->buttons() & Qt::LeftButton) == 0)
            return false;
        hold_back(object, mouse);
        const QPointF moved = mouse->globalPosition() - press_point;
        if (std::abs(moved.x()) > DRAG_DISTANCE || std::abs(moved.y()) > DRAG_DISTANCE)
            dragged = true;
        return true;
    }

    static void hold_back(QObject* object, QMouseEvent* mouse)
    {
        gesture().held.push_back({object, std::unique_ptr<QEvent>(mouse->clone())});
    }
};

ReleaseWatcher& release_watcher()
{
    static ReleaseWatcher* watcher = [] {
        auto* w = new ReleaseWatcher;
        qApp->installEventFilter(w);
        return w;
    }();
    return *watcher;
}

bool left_button_down()
{
    return release_watcher().left_down;
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Input for a disabled widget, or one outside the window table, is Qt's alone.
        auto* widget = qobject_cast<QWidget*>(object);
        HWND handle = widget != nullptr && widget->isEnabled() ? handle_of_widget(widget) : nullptr;
        if (handle == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return key_press(handle, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return key_release(handle, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return mouse_press(object, handle, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease: return mouse_release(object, handle, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove: return mouse_move(object, handle, static_cast<QMouseEvent*>(event));
        case QEvent::InputMethod: return input_method(handle, static_cast<QInputMethodEvent*>(event));
        case QEvent::ContextMenu: return true;  // holds and right clicks are the gesture's
        default: return false;
        }
    }

private:
    static bool key_press(HWND handle, QKeyEvent* key)
    {
        bool reached = dispatch_raw(handle, WM_KEYDOWN, virtual_key(key->key()), 1, false, key->modifiers());
        if (find_window(handle) == nullptr)
            return true;
        return !dispatch_characters(handle, key->text(), reached, key->modifiers());
    }

    static bool key_release(HWND handle, QKeyEvent* key)
    {
        return !dispatch_raw(handle, WM_KEYUP, virtual_key(key->key()), static_cast<LPARAM>(0xC0000001u), false,
                             key->modifiers());
    }

    static bool mouse_press(QObject* object, HWND handle, QMouseEvent* mouse)
    {
        // The stylus has no middle button: no pasting of the desktop's selection.
        if (mouse->button() == Qt::MiddleButton)
            return true;
        const bool right = mouse->button() == Qt::RightButton;
        if (mouse->button() != Qt::LeftButton && !right)
            return false;
        const UINT message = mouse->type() == QEvent::MouseButtonDblClick && !right ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        bool reached = dispatch_raw(handle, message, 1, point_lparam(object, handle, mouse->position()), right,
                                    mouse->modifiers());
        if (message == WM_LBUTTONDBLCLK)
            reached = true;  // a double click is the widget's own business
        Gesture& g = gesture();
        std::vector<HeldEvent> held = std::move(g.held);
        g.held.clear();
        // A tap or a drag: the widget gets its press, then what was held back.
        if (reached)
            for (HeldEvent& later : held)
                if (later.target != nullptr)
                    QCoreApplication::postEvent(later.target, later.event.release());
        // A press the widget never saw must not end in a release it sees;
        // the release may already have come, inside a menu the press opened.
        if (!reached && !right && left_button_down())
            g.swallow_next_release = true;
        return !reached || right;
    }

    static bool mouse_release(QObject* object, HWND handle, QMouseEvent* mouse)
    {
        if (mouse->button() == Qt::MiddleButton)
            return true;
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        return !dispatch_raw(handle, WM_LBUTTONUP, 0, point_lparam(object, handle, mouse->position()), false,
                             mouse->modifiers());
    }

    static bool mouse_move(QObject* object, HWND handle, QMouseEvent* mouse)
    {
        if ((mouse->buttons() & Qt::LeftButton) == 0)
            return false;
        return !dispatch_raw(handle, WM_MOUSEMOVE, 1, point_lparam(object, handle, mouse->position()), false,
                             mouse->modifiers());
    }

    static bool input_method(HWND handle, QInputMethodEvent* method)
    {
        if (method->commitString().isEmpty())
            return false;
        return !dispatch_characters(handle, method->commitString(), true);
    }
};

InputFilter& input_filter()
{
    static InputFilter* filter = new InputFilter;
    return *filter;
}

Qt::KeyboardModifiers raw_input_modifiers()
{
    if (!raw_stack().empty())
        return raw_stack().back().modifiers;
    return QGuiApplication::queryKeyboardModifiers();
}

}  // namespace

bool claim_raw_input(HWND handle, UINT message, WPARAM wparam)
{
    auto& stack = raw_stack();
    if (stack.empty())
        return false;
    RawInput& top = stack.back();
    if (top.handle != handle || top.message != message || top.wparam != wparam)
        return false;
    top.reached_default = true;
    return true;
}

bool is_input_message(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: return true;
    default: return false;
    }
}

bool raw_input_is_right_button()
{
    return !raw_stack().empty() && raw_stack().back().right_button;
}

void install_input_filter(QWidget* widget, HWND handle)
{
    release_watcher();
    map_widget(widget, handle);
    widget->installEventFilter(&input_filter());
    widget->setContextMenuPolicy(Qt::PreventContextMenu);
}

void set_hold_milliseconds(int milliseconds)
{
    gesture().hold_milliseconds = std::max(milliseconds, 1);
}

}  // namespace platform_qt

using namespace platform_qt;

DWORD SHRecognizeGesture(SHRGINFO* info)
{
    if (info == nullptr)
        return 0;
    auto& stack = raw_stack();
    const bool pressed =
        !stack.empty() && stack.back().message == WM_LBUTTONDOWN && stack.back().handle == info->hwndClient;
    if (!pressed)
        return 0;  // no stylus down: nothing to follow
    if (stack.back().right_button)
        return (info->dwFlags & SHRG_RETURNCMD) != 0 ? GN_CONTEXTMENU : 0;

    ReleaseWatcher& watcher = release_watcher();
    watcher.recognising = true;
    watcher.released = false;
    watcher.dragged = false;
    gesture().held.clear();
    bool held = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&held] { held = true; });
    timer.start(gesture().hold_milliseconds);
    // Queued messages keep flowing while the press is followed.
    run_modal_loop([&] { return held || watcher.released || watcher.dragged; });
    watcher.recognising = false;
    if (watcher.released || watcher.dragged)
        return 0;  // a tap or a drag: the control gets the press and what followed
    gesture().held.clear();
    return (info->dwFlags & SHRG_RETURNCMD) != 0 ? GN_CONTEXTMENU : 0;
}

SHORT GetKeyState(int key)
{
    // The state when the message being handled was made, as the key's
    // messages come from desktop events.
    const Qt::KeyboardModifiers modifiers = raw_input_modifiers();
    bool down = false;
    switch (key) {
    case VK_SHIFT: down = (modifiers & Qt::ShiftModifier) != 0; break;
    case VK_CONTROL: down = (modifiers & Qt::ControlModifier) != 0; break;
    default: break;
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}
