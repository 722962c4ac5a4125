/*
 * Plays a user's clicks and keys on the program's menus and dialogs from inside the event loop. A
 * dialog's modal loop runs within run_until_idle(), so a step that needs an open popup or dialog
 * is queued first as a retrying timer, and the click that opens it comes after. Controls are found
 * by HWND and id, then driven through their Qt widgets. The loop is run again after a click or
 * typing, so a caller can check the result at once.
 */
#include "dialog_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/testing/testing.h"
#include "platform/user/windows.h"

namespace {

// Retries `act` on the event loop until it reports that it could act.
void when(const std::function<bool()>& act, int attempts = 500)
{
    // Each try is a fresh 10 ms timer, so the loop keeps running between tries. With the default
    // of 500 there are 501 calls, a little over 5 s in all. After the last one it gives up
    // silently, so callers must notice a failure by their own flags or results.
    QTimer::singleShot(10, [act, attempts] {
        if (!act() && attempts > 0)
            when(act, attempts - 1);
    });
}

// The result tells when() whether to stop: false means that no popup menu is open yet, true that
// the popup was dealt with, even if the item was not in it.
bool click_menu_item(const QString& item)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == item) {
            // A menu takes a release only after the pointer has moved over it.
            const QPoint centre = menu->actionGeometry(action).center();
            // The pointer starts 24 pixels right of the centre (step 8) and comes in by 3 pixels a
            // move, ending on the centre itself at step 0.
            for (int step = 8; step >= 0; --step)
                QTest::mouseMove(menu, centre + QPoint(step * 3, 0));
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, centre);
            return true;
        }
    }
    // The item is missing and waiting would not bring it. Closing the popup frees the loop, and
    // run_dialog_from_menu() then returns false because no dialog showed.
    menu->close();
    return true;
}

HWND shown_dialog(const std::u16string& title)
{
    // "#32770" is the Windows class name of dialog boxes, so another window with the same title is
    // not taken for the dialog. One that exists but is still hidden counts as not shown, and the
    // caller tries again.
    HWND dialog = FindWindowW(u"#32770", title.c_str());
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

}  // namespace

QPushButton* visible_button(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button != nullptr && button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

QWidget* done_button()
{
    return visible_button(QStringLiteral("ok"));
}

bool run_dialog_from_menu(const QString& button, const QString& item, const std::u16string& title,
                          const std::function<void(HWND)>& while_open)
{
    // Must come before the search for the button, which skips hidden ones.
    platform_testing::run_until_idle();  // the bar's buttons show once the loop has run
    QWidget* bar_button = visible_button(button);
    if (bar_button == nullptr)
        return false;
    bool shown = false;
    // Shared and not a plain local: the 5 s timer can fire after this function has returned, and
    // it must still have a valid flag to write to.
    auto left_open = std::make_shared<bool>(false);
    // Both steps are queued before the click below. The first picks the item, the second waits for
    // the dialog which that choice brings up.
    when([item] { return click_menu_item(item); });
    when([&shown, left_open, title, &while_open] {
        HWND dialog = shown_dialog(title);
        if (dialog == nullptr)
            return false;
        shown = true;
        while_open(dialog);
        // The dialog ends once this returns to its loop; one the steps left
        // open is cancelled later, so that no test hangs.
        QTimer::singleShot(5000, [left_open, title] {
            if (HWND still_open = shown_dialog(title)) {
                *left_open = true;
                // Ending the dialog lets the modal loop return to the run_until_idle() below. The
                // flag set before it turns the result into false.
                EndDialog(still_open, IDCANCEL);
            }
        });
        return true;
    });
    QTest::mouseClick(bar_button, Qt::LeftButton);
    // The posted command runs the dialog's modal loop in here.
    platform_testing::run_until_idle();
    // Three things must hold: the dialog appeared, the timer did not have to end it, and no
    // visible dialog with this title is left.
    return shown && !*left_open && shown_dialog(title) == nullptr;
}

std::vector<DropDownItem> drop_down(const QString& button)
{
    platform_testing::run_until_idle();
    std::vector<DropDownItem> items;
    QWidget* bar_button = visible_button(button);
    if (bar_button == nullptr)
        return items;
    when([&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return false;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items.push_back({action->text(), action->isChecked()});
        // Closing the popup triggers no action, so reading the list sends the program no command.
        menu->close();
        return true;
    });
    QTest::mouseClick(bar_button, Qt::LeftButton);
    platform_testing::run_until_idle();
    return items;
}

void cancel_when_shown(const std::u16string& title, const std::function<void(HWND)>& seen)
{
    // Returns at once, before the dialog exists. The title and `seen` are therefore captured by
    // copy, and the caller opens the dialog afterwards.
    when([title, seen] {
        HWND dialog = shown_dialog(title);
        if (dialog != nullptr && seen)
            seen(dialog);
        if (dialog != nullptr)
            click_control(dialog, IDCANCEL);
        return dialog != nullptr;
    });
}

QWidget* control_widget(HWND dialog, int id)
{
    return platform_testing::widget_of(GetDlgItem(dialog, id));
}

void click_control(HWND dialog, int id)
{
    QWidget* widget = control_widget(dialog, id);
    if (widget == nullptr)
        return;
    // Six pixels from the left edge at half the height lands on a check box's box, and also inside
    // an ordinary button.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
    platform_testing::run_until_idle();
}

void choose_combo_item(HWND dialog, int id, int index, const std::function<void(QWidget*)>& while_open)
{
    auto* combo = qobject_cast<QComboBox*>(control_widget(dialog, id));
    if (combo == nullptr)
        return;
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo->width() / 2, combo->height() / 2));
    // The list ignores a release that follows its opening too closely.
    platform_testing::run_for(QApplication::doubleClickInterval() + 100);
    QAbstractItemView* list = combo->view();
    if (while_open)
        while_open(list->window());
    // Scroll first: visualRect() below is relative to the viewport, so a rectangle measured before
    // scrolling would give a wrong target for an item such as number 19 of a long list.
    list->scrollTo(list->model()->index(index, 0));
    // An item may be wider than a narrow list: aim at the list's middle.
    const QPoint target(list->viewport()->width() / 2, list->visualRect(list->model()->index(index, 0)).center().y());
    QTest::mouseMove(list->viewport(), target);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, target);
    platform_testing::run_until_idle();
}

void retype(HWND dialog, int id, const QString& text)
{
    QWidget* widget = control_widget(dialog, id);
    if (widget == nullptr)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, widget->height() / 2));
    // End puts the caret behind the last character wherever the click left it, so that Backspace
    // can reach the whole text.
    QTest::keyClick(widget, Qt::Key_End);
    // Counted in UTF-16 units. A character of two units needs one Backspace, and the surplus
    // presses on an empty box do nothing.
    const int held = static_cast<int>(platform_testing::control_text(GetDlgItem(dialog, id)).size());
    for (int i = 0; i < held; ++i)
        QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClicks(widget, text);
    platform_testing::run_until_idle();
}

std::vector<std::u16string> static_texts(HWND dialog)
{
    std::vector<std::u16string> texts;
    // Walks the dialog's direct children from the first to the last. A static without text still
    // adds an empty string, so positions in the result stay true.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (qobject_cast<QLabel*>(platform_testing::widget_of(child)) != nullptr)
            texts.push_back(platform_testing::control_text(child));
    return texts;
}
