// Inside the Qt backend: the table of local windows and their classes, and
// the procedure chain every message goes through.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/window_types.h"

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

}  // namespace platform_qt
