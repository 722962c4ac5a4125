// The window table, window classes, and the window functions that work on
// them: creation and destruction, geometry, window longs, lookup.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/base/wide_string.h"
#include "platform/qt/controls.h"
#include "platform/qt/desktop.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/remote_link.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/station/window_handle.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Keeps this process's windows in one shared table and implements the Win32-style window calls on
// top of Qt widgets. CreateWindowExW looks up a class, enters a Window under a fresh handle,
// builds its widget and runs WM_CREATE; DestroyWindow undoes this and parks the widget until
// delete_doomed_widgets runs. Messages reach a window through call_procedure, and those its
// procedure passes on end in DefWindowProcW, which holds title, font and close behaviour. Classes
// sit in a deque because windows keep pointers to them, and push_back there moves no element.
// Top-level changes are also reported to the station when it is joined.
struct Table {
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::unordered_map<const QWidget*, HWND> widgets;
    std::vector<HWND> top_levels;
    std::deque<WindowClass> classes;
    std::vector<QPointer<QWidget>> doomed;
};

Table& table()
{
    static Table instance;
    return instance;
}

// Own windows paint their class background; built-in controls paint themselves.
class OwnWindowWidget : public QWidget {
public:
    explicit OwnWindowWidget(QWidget* parent, HBRUSH background) : QWidget(parent)
    {
        // Without a brush the widget does not fill its own background, so what lies behind it
        // shows through wherever nothing is painted.
        if (background != nullptr) {
            setAutoFillBackground(true);
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, brush_color(background));
            setPalette(palette);
        }
    }
};

void register_builtin(const char16_t* name, WNDPROC procedure, ControlKind kind)
{
    WindowClass c;
    c.name = name;
    c.procedure = procedure;
    c.kind = kind;
    table().classes.push_back(c);
}

LRESULT dialog_default_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(handle, message, wparam, lparam);
}

void ensure_builtin_classes()
{
    // Registration must happen once only: register_builtin appends without looking for duplicates.
    // Both find_class and RegisterClassW come through here, so the built-in names are in place
    // before a program class can be added.
    static bool done = false;
    if (done)
        return;
    done = true;
    register_builtin(u"Edit", edit_procedure, ControlKind::edit);
    register_builtin(u"BUTTON", button_procedure, ControlKind::button);
    register_builtin(u"STATIC", static_procedure, ControlKind::static_text);
    register_builtin(u"COMBOBOX", combo_procedure, ControlKind::combo_box);
    register_builtin(u"menu_worker", menu_bar_procedure, ControlKind::menu_bar);
    register_builtin(u"HHTAskBar", navigation_bar_procedure, ControlKind::navigation_bar);
    register_builtin(u"#32770", dialog_default_procedure, ControlKind::dialog);
}

// Hides the widget at once but leaves deletion for later, since the call may come from inside one
// of its own event handlers. The list holds QPointers, so a widget that Qt deletes earlier along
// with its parent turns null there instead of dangling.
void doom_widget(QWidget* widget)
{
    if (widget == nullptr)
        return;
    widget->hide();
    table().doomed.emplace_back(widget);
}

// A top-level window's title shows on the navigation bar and in the station's record.
void set_title(Window& window, LPCWSTR text)
{
    // The text is copied, so the caller's buffer need not outlive the call; null gives an empty
    // title.
    window.text = text != nullptr ? std::u16string(text) : std::u16string();
    if (!window.is_child()) {
        refresh_navigation_bar();
        if (remote_windows() != nullptr)
            remote_windows()->published_changed(window.handle);
    }
}

// Every window class, the built-in controls included, takes its font here.
void set_font(Window& window, HFONT font)
{
    // The handle is stored even if it names no known font or the window has no widget, so
    // WM_GETFONT returns just what was set.
    window.font = font;
    if (GdiObject* object = font_object(font); object != nullptr && window.widget != nullptr)
        window.widget->setFont(object->font);
}

// Where device coordinates meet Qt's: a window may be placed anywhere an int
// reaches (the icon's position from Setting.dat may be near INT_MAX), but
// Qt's rectangles add the size to the position, and the desktop scales both.
// So the widget's place is clamped to a range far beyond the 240 x 320
// screen, where such sums stay small and a window is out of sight as it
// would have been; the caller's own value (the stored position) is untouched.
constexpr int FARTHEST_DEVICE_COORDINATE = 1 << 16;

void place_widget(QWidget& widget, int x, int y, int width, int height)
{
    // An x of 2147483647 becomes 65536 and one of -100000 becomes -65536, while a width of -5
    // becomes 0, as sizes have 0 for their lower bound.
    const auto reach = [](int value, int least) { return std::clamp(value, least, FARTHEST_DEVICE_COORDINATE); };
    widget.setGeometry(reach(x, -FARTHEST_DEVICE_COORDINATE), reach(y, -FARTHEST_DEVICE_COORDINATE), reach(width, 0),
                       reach(height, 0));
}

}  // namespace

// The bare pointer lasts only as long as the table entry. Code that runs a window procedure, which
// may destroy the window, should use hold_window instead.
Window* find_window(HWND handle)
{
    auto& windows = table().windows;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second.get();
}

// Shares ownership, so the Window stays readable after DestroyWindow has erased its entry; its
// `destroyed` flag then tells the holder.
std::shared_ptr<Window> hold_window(HWND handle)
{
    auto& windows = table().windows;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second;
}

HWND handle_of_widget(const QWidget* widget)
{
    auto& widgets = table().widgets;
    auto it = widgets.find(widget);
    return it == widgets.end() ? nullptr : it->second;
}

// Several widgets may lead to one handle, such as a control and its viewport; DestroyWindow
// removes all of them by searching for the handle.
void map_widget(const QWidget* widget, HWND handle)
{
    table().widgets[widget] = handle;
}

// Names match without regard to case, and null finds nothing. The returned pointer stays good
// while further classes are registered.
const WindowClass* find_class(const WCHAR* name)
{
    ensure_builtin_classes();
    if (name == nullptr)
        return nullptr;
    for (const WindowClass& c : table().classes)
        if (wide_equal_ignoring_case(c.name, name))
            return &c;
    return nullptr;
}

// Hands out a copy, so a caller can create or destroy windows while walking it. Handles in it may
// then be dead and need a fresh lookup.
std::vector<HWND> top_level_windows()
{
    return table().top_levels;
}

LRESULT call_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The reference keeps the Window alive if its procedure destroys it during the call. The
    // procedure is read anew for each message, so a replacement set through GWL_WNDPROC takes
    // effect from the next one.
    std::shared_ptr<Window> keep = hold_window(handle);
    if (keep == nullptr || keep->procedure == nullptr)
        return 0;
    return keep->procedure(handle, message, wparam, lparam);
}

void delete_doomed_widgets()
{
    // The list is moved out first, so a widget doomed while these are being deleted lands in the
    // table's fresh list and does not disturb the loop. Entries whose widget is already gone yield
    // null, which delete ignores.
    auto doomed = std::move(table().doomed);
    table().doomed.clear();
    for (auto& widget : doomed)
        delete widget.data();
}

}  // namespace platform_qt

using namespace platform_qt;

ATOM RegisterClassW(const WNDCLASSW* window_class)
{
    ensure_builtin_classes();
    if (window_class == nullptr || window_class->lpszClassName == nullptr || window_class->lpfnWndProc == nullptr)
        return 0;
    // A taken name is refused, the built-in ones included and in any case: "button" fails because
    // "BUTTON" exists.
    if (find_class(window_class->lpszClassName) != nullptr)
        return 0;
    WindowClass c;
    c.name = window_class->lpszClassName;
    c.style = window_class->style;
    c.procedure = window_class->lpfnWndProc;
    c.instance = window_class->hInstance;
    c.icon = window_class->hIcon;
    c.background = window_class->hbrBackground;
    table().classes.push_back(c);
    // The atom is derived from the class count after insertion. With seven built-in classes, the
    // program's first class gets 0xC000 + 8 = 0xC008.
    return static_cast<ATOM>(0xC000 + table().classes.size());
}

// Returns null if the class is unknown, the device screen is absent, a child has no usable local
// parent, or WM_CREATE refuses or destroys the window. The order matters: table entry, widget,
// lists, WM_CREATE, and only then visibility and the station's record.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param)
{
    const WindowClass* window_class = find_class(class_name);
    if (window_class == nullptr || device_screen() == nullptr)
        return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    Window* parent_window = parent != nullptr ? find_window(parent) : nullptr;
    // A child's widget must sit inside its parent's, so the parent has to be a live window of this
    // process. For a top-level window `parent` is just stored as the owner, unchecked.
    if (child && (parent_window == nullptr || parent_window->widget == nullptr))
        return nullptr;
    // A default x decides y as well, and whatever y the caller gave is dropped. Top-level windows
    // then start right below the navigation bar.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = child ? 0 : NAVIGATION_BAR_HEIGHT;
    }
    // A default width likewise overrides the height. A top-level window reaches from its y down to
    // the lower screen edge, so y must be settled before this step.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : SCREEN_WIDTH;
        height = child ? 0 : SCREEN_HEIGHT - y;
    }

    auto window = std::make_shared<Window>();
    window->handle = allocate_window_handle();
    window->window_class = window_class;
    window->procedure = window_class->procedure;
    window->style = style;
    window->ex_style = ex_style;
    window->parent = parent;
    // The same argument carries a control id for a child and a menu for a top-level window, so
    // only a child's is kept as id.
    window->id = child ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu_or_id)) : 0;
    window->instance = instance;
    window->text = title != nullptr ? std::u16string(title) : std::u16string();
    HWND handle = window->handle;
    // Entered before the widget is built and before WM_CREATE, so that calls made with this handle
    // during creation already find the window.
    table().windows.emplace(handle, window);

    // Every top-level widget is a Qt child of the device screen, even if the window has an owner;
    // ownership lives only in Window::parent.
    QWidget* parent_widget = child ? parent_window->widget.data() : device_screen();
    QWidget* widget = nullptr;
    switch (window_class->kind) {
    case ControlKind::edit: widget = make_edit_widget(*window, parent_widget); break;
    case ControlKind::button: widget = make_button_widget(*window, parent_widget); break;
    case ControlKind::static_text: widget = make_static_widget(*window, parent_widget); break;
    case ControlKind::combo_box: widget = make_combo_widget(*window, parent_widget); break;
    case ControlKind::menu_bar: widget = make_menu_bar_widget(*window, parent_widget); break;
    case ControlKind::navigation_bar: widget = make_navigation_bar_widget(*window, parent_widget); break;
    case ControlKind::dialog: widget = make_dialog_widget(*window, parent_widget); break;
    case ControlKind::own: widget = new OwnWindowWidget(parent_widget, window_class->background); break;
    }
    window->widget = widget;
    map_widget(widget, handle);
    place_widget(*widget, x, y, width, height);
    if ((style & WS_DISABLED) != 0)
        widget->setEnabled(false);
    install_input_filter(widget, handle);
    // Own windows and dialogs keep their title in `text` alone; the other kinds have to pass it to
    // their widget.
    if (window_class->kind != ControlKind::own && window_class->kind != ControlKind::dialog && !window->text.empty())
        set_control_text(*window, window->text);
    // Listed before WM_CREATE, so the procedure sees the window among its siblings, and a failed
    // creation is taken out again by DestroyWindow.
    if (child)
        parent_window->children.push_back(handle);
    else
        table().top_levels.push_back(handle);

    // The fields go in the structure's own order, height before width and y before x. Position and
    // size have their defaults filled in but are not clamped as the widget's are.
    CREATESTRUCTW create{param, instance,   menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                         title, class_name, ex_style};
    // A result of -1 from WM_CREATE cancels the creation.
    if (call_procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window while returning something other than -1.
    // Destroying the parent takes its listed children along, so getting past this check also means
    // parent_window can still be used below.
    if (find_window(handle) == nullptr)
        return nullptr;
    widget->setVisible((style & WS_VISIBLE) != 0);
    if (!child) {
        if (remote_windows() != nullptr)
            remote_windows()->published_changed(handle);
        // The menu bar and the navigation bar are shown without becoming the foreground window.
        if ((style & WS_VISIBLE) != 0 && window_class->kind != ControlKind::menu_bar &&
            window_class->kind != ControlKind::navigation_bar)
            bring_forward(handle, false);
    } else if (parent_window != nullptr && !parent_window->is_child() && parent_window->children.size() == 1 &&
               remote_windows() != nullptr) {
        // Reached when the new window is the only child of a top-level parent: that parent's first
        // child has just changed from none to this one, so its record is published again.
        remote_windows()->published_changed(parent);
    }
    return handle;
}

// The window gets WM_DESTROY before its children do, while they and its widget still exist. Its
// entries are removed after that, and the station and the foreground record are told last, once
// the handle no longer resolves.
BOOL DestroyWindow(HWND handle)
{
    // This reference keeps the Window readable to the end of the function, past the erase from the
    // table.
    std::shared_ptr<Window> window = hold_window(handle);
    if (window == nullptr)
        return FALSE;
    call_procedure(handle, WM_DESTROY, 0, 0);
    // A copy, because each child's destruction removes it from the parent's own list.
    auto children = window->children;
    for (HWND child : children)
        DestroyWindow(child);
    window->destroyed = true;
    forget_navigation_picture(handle);
    // For a top-level window `parent` is the owner, whose `children` never listed it, so only a
    // child is unlinked here.
    if (Window* parent = find_window(window->parent); parent != nullptr && window->is_child()) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    }
    auto& tops = table().top_levels;
    tops.erase(std::remove(tops.begin(), tops.end(), handle), tops.end());
    if (window->widget != nullptr) {
        // The whole map is searched because the window may have more widgets mapped than its main
        // one. Leaving any would let handle_of_widget return a dead handle.
        for (auto it = table().widgets.begin(); it != table().widgets.end();)
            it = it->second == handle ? table().widgets.erase(it) : std::next(it);
        doom_widget(window->widget);
    }
    table().windows.erase(handle);
    if (!window->is_child()) {
        if (remote_windows() != nullptr)
            remote_windows()->withdrawn(handle);
        forget_foreground(handle);
    }
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return find_window(handle) != nullptr ? TRUE : FALSE;
}

// Returns the previous visibility as recorded in the style bit. SW_HIDE hides and every other
// command shows, with no distinction between them.
BOOL ShowWindow(HWND handle, int command)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr)
        return FALSE;
    const BOOL was_visible = (window->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        window->style &= ~WS_VISIBLE;
        window->widget->hide();
    } else {
        window->style |= WS_VISIBLE;
        window->widget->show();
        // Dialogs and built-in classes are shown here without being brought forward, unlike a
        // dialog created with WS_VISIBLE.
        if (!window->is_child() && window->window_class->kind == ControlKind::own)
            bring_forward(handle, false);
    }
    return was_visible;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr)
        return FALSE;
    // This queues a repaint for Qt's event loop; nothing is painted before the call returns.
    window->widget->update();
    return TRUE;
}

// The rectangle and the erase flag are ignored: the whole widget is repainted.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL)
{
    return UpdateWindow(handle);
}

BOOL IsWindowVisible(HWND handle)
{
    // Asks whether the widget and its ancestors below the device screen are shown, so a minimised
    // or hidden desktop window does not make its windows count as invisible.
    Window* window = find_window(handle);
    return window != nullptr && window->widget != nullptr && window->widget->isVisibleTo(device_screen()) ? TRUE
                                                                                                          : FALSE;
}

// Coordinates are relative to the device screen, not the desktop. A 100 x 30 window at (10, 50)
// gives {10, 50, 110, 80}, right and bottom being exclusive.
BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr || rect == nullptr)
        return FALSE;
    QWidget* widget = window->widget;
    // A nested control's own position is relative to its parent and has to be mapped up. A widget
    // with no parent uses its position too, since mapTo needs the device screen as an ancestor.
    QPoint origin = widget->parentWidget() == device_screen() || widget->parentWidget() == nullptr
                        ? widget->pos()
                        : widget->mapTo(device_screen(), QPoint(0, 0));
    *rect = {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
    return TRUE;
}

// The origin is always (0, 0) and the size is that of the whole widget, so no frame is subtracted.
BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr || rect == nullptr)
        return FALSE;
    *rect = {0, 0, window->widget->width(), window->widget->height()};
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr)
        return FALSE;
    // The position is clamped on the way, so GetWindowRect may afterwards report less than was
    // asked for.
    place_widget(*window->widget, x, y, width, height);
    return TRUE;
}

// Returns the replaced value. A result of 0 is ambiguous: it may mean an unknown handle, an
// unsupported index, or a previous value that was 0.
LONG_PTR SetWindowLongW(HWND handle, int index, LONG_PTR value)
{
    Window* window = find_window(handle);
    if (window == nullptr)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_USERDATA:
        previous = window->user_data;
        window->user_data = value;
        break;
    case GWL_WNDPROC:
        // A null procedure is refused, so the window keeps the one it has.
        if (value == 0)
            return 0;
        // A caller that replaces the procedure keeps this value and passes messages on to it
        // through CallWindowProcW.
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_ID:
        previous = window->id;
        window->id = static_cast<int>(value);
        break;
    case GWL_STYLE:
        previous = window->style;
        // Only the stored bits change; the widget is neither shown, hidden nor enabled. ShowWindow
        // and EnableWindow keep both sides in step.
        window->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = window->ex_style;
        window->ex_style = static_cast<DWORD>(value);
        break;
    default: return 0;
    }
    return previous;
}

LONG_PTR GetWindowLongW(HWND handle, int index)
{
    Window* window = find_window(handle);
    if (window == nullptr)
        return 0;
    switch (index) {
    case GWL_USERDATA: return window->user_data;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ex_style);
    default: return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Calls the given procedure directly, without looking at the window's current one. This is how
    // a replacement reaches the procedure it replaced without calling itself again.
    return procedure != nullptr ? procedure(handle, message, wparam, lparam) : 0;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    if (window == nullptr)
        return 0;
    // Input that gets this far was not consumed by the program's procedure, so the widget may now
    // handle the original Qt event.
    if (is_input_message(message)) {
        claim_raw_input(handle, message, wparam);
        return 0;
    }
    switch (message) {
    case WM_SETTEXT: set_title(*window, reinterpret_cast<LPCWSTR>(lparam)); return TRUE;
    case WM_GETTEXT: return copy_text(window->text, wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT: set_font(*window, reinterpret_cast<HFONT>(wparam)); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(window->font);
    // Closing destroys by default; a procedure that wants its window to survive must handle
    // WM_CLOSE and not pass it on.
    case WM_CLOSE: DestroyWindow(handle); return 0;
    default: return 0;
    }
}

// Local windows are tried first, in creation order, and the first match wins. The class is
// compared without regard to case, the title exactly; a null or empty argument matches anything.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title)
{
    const bool any_class = class_name == nullptr || class_name[0] == 0;
    const bool any_title = title == nullptr || title[0] == 0;
    for (HWND handle : table().top_levels) {
        Window* window = find_window(handle);
        if (window == nullptr)
            continue;
        if (!any_class && !wide_equal_ignoring_case(window->window_class->name, class_name))
            continue;
        if (!any_title && window->text != std::u16string_view(title))
            continue;
        return handle;
    }
    return remote_windows() != nullptr ? remote_windows()->find(class_name, title) : nullptr;
}

HWND GetWindow(HWND handle, UINT relation)
{
    Window* window = find_window(handle);
    if (window == nullptr) {
        // A handle not in the local table may belong to another process, and the first child is
        // the only relation that can be asked for across that border.
        if (relation == GW_CHILD && remote_windows() != nullptr)
            return remote_windows()->first_child(handle);
        return nullptr;
    }
    switch (relation) {
    case GW_CHILD: return window->children.empty() ? nullptr : window->children.front();
    case GW_OWNER: return window->is_child() ? nullptr : window->parent;
    // Siblings follow creation order, not stacking order. The last one has no successor and gives
    // null, so a loop over them ends.
    case GW_HWNDNEXT: {
        const std::vector<HWND>& siblings = window->is_child() && find_window(window->parent)
                                                ? find_window(window->parent)->children
                                                : table().top_levels;
        auto it = std::find(siblings.begin(), siblings.end(), handle);
        return it != siblings.end() && std::next(it) != siblings.end() ? *std::next(it) : nullptr;
    }
    default: return nullptr;
    }
}

// For a top-level window this is its owner, as both share one field.
HWND GetParent(HWND handle)
{
    Window* window = find_window(handle);
    return window != nullptr ? window->parent : nullptr;
}

HWND SetFocus(HWND handle)
{
    // Read before the focus moves. An unknown or null handle leaves the focus where it is, and the
    // current holder is still returned.
    HWND previous = GetFocus();
    Window* window = find_window(handle);
    if (window != nullptr && window->widget != nullptr) {
        QWidget* widget = window->widget;
        if (widget->focusProxy() != nullptr)
            widget = widget->focusProxy();
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

HWND GetFocus()
{
    // The focus may sit on an inner widget that is not mapped, so the search climbs through the
    // parents to the nearest one with a handle.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget())
        if (HWND handle = handle_of_widget(widget); handle != nullptr)
            return handle;
    return nullptr;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = find_window(handle);
    if (window == nullptr)
        return FALSE;
    // The result is the former disabled state, not success: enabling a disabled window returns
    // TRUE, enabling an enabled one FALSE.
    const BOOL was_disabled = (window->style & WS_DISABLED) != 0;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    if (window->widget != nullptr)
        window->widget->setEnabled(enable != FALSE);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = find_window(handle);
    // Only the window's own style bit counts; a disabled parent does not change the answer.
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND handle, LPWSTR buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    // Terminated up front, so the caller has an empty string even if nothing answers the message.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    // Sent as a message so that the window's procedure chain sees it and each control can apply
    // the text its own way.
    return static_cast<BOOL>(SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = find_window(handle);
    // An unknown handle gives 0, the same as a top-level window's initial id.
    return window != nullptr ? window->id : 0;
}
