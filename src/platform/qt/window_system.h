// Inside the Qt backend: the window table, classes, the raw-input context of
// the procedure chain and the device screen. Not for the program's code.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/window_types.h"

class QEvent;
class QFont;
struct CLSID;

namespace platform_qt {

enum class ControlKind { own, edit, button, static_text, combo_box, menu_bar, navigation_bar, dialog };

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    ControlKind kind = ControlKind::own;
};

// Control-specific data, owned by its window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* window_class = nullptr;
    WNDPROC procedure = nullptr;
    LONG_PTR user_data = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = nullptr;  // owner for a top-level window
    int id = 0;
    HINSTANCE instance = nullptr;
    QPointer<QWidget> widget;
    std::u16string text;
    HFONT font = nullptr;
    bool destroyed = false;
    std::vector<HWND> children;
    std::unique_ptr<ControlState> state;

    bool is_child() const { return (style & WS_CHILD) != 0; }
};

// Local, live windows only.
Window* find_window(HWND handle);
std::shared_ptr<Window> hold_window(HWND handle);
HWND handle_of_widget(const QWidget* widget);
const WindowClass* find_class(const WCHAR* name);
// All live local top-level windows, in creation order.
std::vector<HWND> top_level_windows();
// Input from this widget (a control's viewport, say) belongs to the window.
void map_widget(const QWidget* widget, HWND handle);
// Widgets of destroyed windows are deleted only here, outside any of their
// own event handlers.
void delete_doomed_widgets();

// The chain's current procedure.
LRESULT call_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

// An input event from Qt on its way through a window's procedure chain. A
// built-in procedure that receives the message of the current raw input
// lets the widget handle the original event instead of acting itself.
bool claim_raw_input(HWND handle, UINT message, WPARAM wparam);
bool raw_input_is_right_button();
// The messages desktop input turns into.
bool is_input_message(UINT message);
void install_input_filter(QWidget* widget, HWND handle);
// True while the original event is being delivered to its widget.
bool delivering_raw_event();

// Control procedures and widget factories.
LRESULT edit_procedure(HWND, UINT, WPARAM, LPARAM);
LRESULT button_procedure(HWND, UINT, WPARAM, LPARAM);
LRESULT static_procedure(HWND, UINT, WPARAM, LPARAM);
LRESULT combo_procedure(HWND, UINT, WPARAM, LPARAM);
LRESULT menu_bar_procedure(HWND, UINT, WPARAM, LPARAM);
LRESULT navigation_bar_procedure(HWND, UINT, WPARAM, LPARAM);
QWidget* make_edit_widget(Window& window, QWidget* parent);
QWidget* make_button_widget(Window& window, QWidget* parent);
QWidget* make_static_widget(Window& window, QWidget* parent);
QWidget* make_combo_widget(Window& window, QWidget* parent);
QWidget* make_menu_bar_widget(Window& window, QWidget* parent);
QWidget* make_navigation_bar_widget(Window& window, QWidget* parent);
QWidget* make_dialog_widget(Window& window, QWidget* parent);
// Text of a built-in control in the program's view (CR LF line breaks).
std::u16string control_text(Window& window);
void set_control_text(Window& window, const std::u16string& text);

// Sends WM_COMMAND (id, code) from a control to its parent.
void notify_parent(HWND control, UINT code);

// The device screen: the one desktop window holding every top-level window.
inline constexpr int kDeviceWidth = 240;
inline constexpr int kDeviceHeight = 320;
QWidget* device_screen();
// The handheld's system font: menus and message boxes are drawn in it.
QFont device_font();
// Modal pieces outside the window table (message boxes, the file dialog)
// come forward whenever a window of the program does.
void hold_in_front(QWidget* piece);
void release_from_front(QWidget* piece);
// Shows a desktop window (the file dialog) at the desktop's own scale,
// centred in the desktop's available area and no larger than it.
void fit_to_desktop(QWidget& window);
void show_device_screen();
void refresh_navigation_bar();
HWND navigation_bar();
// Raises a top-level window (and with `owned` the windows it owns) and makes
// it the foreground window of this process.
void bring_forward(HWND handle, bool owned);
HWND local_foreground();
void forget_foreground(HWND handle);
// Moves the done button's state for the foreground window to the bar.
void set_done_button(HWND dialog, bool shown);

// The navigation bar's picture as a desktop tray icon, where there is a tray.
void mirror_navigation_picture(HWND control, const QPixmap& picture);
void forget_navigation_picture(HWND control);
// False when there is no tray icon to show it at.
bool show_tray_message(const QString& title, const QString& text);
// A notification as a desktop notification while the device screen is not
// the active desktop window; closed again by close_desktop_notification.
void show_desktop_notification(const CLSID& clsid, DWORD id, const std::u16string& title, const std::u16string& html,
                               DWORD seconds);
void close_desktop_notification(const CLSID& clsid, DWORD id);

// Runs Qt's event loop once, waiting when `wait` is set.
void pump_desktop_events(bool wait);
// Dispatches one queued message if there is one; false when the queue is
// empty. A WM_QUIT stays queued.
bool dispatch_one_queued();
bool quit_is_queued();

// Cross-process hooks; the station sets them when it is joined.
struct RemoteWindows {
    virtual ~RemoteWindows() = default;
    virtual HWND find(const WCHAR* class_name, const WCHAR* title) = 0;
    virtual bool send(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;
    virtual bool post(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual bool set_foreground(HWND handle) = 0;
    virtual HWND foreground() = 0;
    virtual HWND first_child(HWND handle) = 0;
    virtual void published_changed(HWND handle) = 0;
    virtual void withdrawn(HWND handle) = 0;
};
RemoteWindows* remote_windows();
void set_remote_windows(RemoteWindows* remote);

}  // namespace platform_qt
