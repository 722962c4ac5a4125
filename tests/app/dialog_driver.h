// Drives the program's dialogs as a user does: a click on a menu-bar button,
// a click on the popup's item, then clicks and typing on the dialog's
// controls while its modal loop runs.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/user/window_types.h"

class QPushButton;
class QWidget;

// Clicks the menu-bar button `button`, then the item `item` of the popup it
// opens. Once a dialog titled `title` is shown, `while_open` runs inside its
// modal loop; it should end the dialog. A dialog still open 5 s later is
// cancelled and the run reported as failed. Returns true when the dialog
// showed and ended.
bool run_dialog_from_menu(const QString& button, const QString& item, const std::u16string& title,
                          const std::function<void(HWND)>& while_open);

struct DropDownItem {
    QString text;
    bool checked;
    bool operator==(const DropDownItem&) const = default;
};
// Clicks the menu-bar button and reads the items of the popup it drops
// down (separators left out), then closes it without a choice.
std::vector<DropDownItem> drop_down(const QString& button);

// Presses CANCEL in the next dialog titled `title` once it shows, after
// `seen`, if given, has looked at it.
void cancel_when_shown(const std::u16string& title, const std::function<void(HWND)>& seen = {});

QWidget* control_widget(HWND dialog, int id);
// A press and release of the left button on the control, left of centre
// (where a check box has its box).
void click_control(HWND dialog, int id);
// Opens the drop-down list of combo box `id` with a click and clicks its
// item `index`; `while_open`, if given, sees the list's window first.
void choose_combo_item(HWND dialog, int id, int index,
                       const std::function<void(QWidget* list_window)>& while_open = {});
// Clicks into edit box `id`, deletes what it holds with End and Backspace,
// and types `text` key by key.
void retype(HWND dialog, int id, const QString& text);
// The navigation bar's "ok" button; null when it is not shown.
QWidget* done_button();
// A visible push button of the desktop with this text.
QPushButton* visible_button(const QString& text);
// The texts of a dialog's static controls, in template order.
std::vector<std::u16string> static_texts(HWND dialog);
