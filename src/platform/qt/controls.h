// Inside the Qt backend: the built-in controls' procedures and widgets.
#pragma once

#include <string>
#include <utility>

#include "platform/qt/window_table.h"

namespace platform_qt {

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

// WM_GETTEXT's answer: `text` into the caller's buffer of `capacity` units,
// cut to fit and terminated; the units copied.
LRESULT copy_text(const std::u16string& text, WPARAM capacity, LPARAM buffer);

// Sends WM_COMMAND (id, code) from a control to its parent.
void notify_parent(HWND control, UINT code);

// The edit control's side: typing one unit as if it came from the keyboard,
// its text in CR LF form, its selection in code units of that text and its
// first visible line.
void type_character(HWND handle, char16_t unit);
std::u16string edit_text(Window& window);
void set_edit_text(Window& window, const std::u16string& text);
std::pair<int, int> edit_selection_of(Window& window);
int edit_first_visible_line(Window& window);

}  // namespace platform_qt
