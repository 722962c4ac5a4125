// The program driven through the desktop's mouse and key events as a user
// would: the Search button, the DICT button of the menu bar, the
// tap-and-hold menus (a right press counts as a hold at once; a left press
// is held for the real 500 ms), drags, and keys at the result view.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "dialog_driver.h"
#include "program_fixture.h"
#include "support/screen_probe.h"

#include "app/dictionary_menu.h"
#include "platform/user/windows.h"

namespace {

using platform_testing::control_text;

// What a popup held when it was open. Separators are left out, and `checked` repeats the text of
// each checked item, so an empty `items` can also mean that no popup opened in time.
struct MenuSeen {
    std::vector<std::pair<QString, bool>> items;  // text, enabled
    QStringList checked;
};

// Presses the right button on the widget; while the popup is open, records
// its items and chooses the one named `choose` (none when empty).
// While the next popup is open: records its items and chooses the one
// named `choose` (none when empty).
void when_popup_opens(MenuSeen& seen, const QString& choose)
{
    // Only arms a timer, so it must be called before the press or click that opens the menu.
    // `seen` is held by reference and has to live until the timer has fired; `choose` is copied.
    QTimer::singleShot(50, [&seen, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        // All items are recorded before one is triggered, so what the choice does to the menu
        // cannot change the record.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            seen.items.push_back({action->text(), action->isEnabled()});
            if (action->isChecked())
                seen.checked.push_back(action->text());
        }
        for (QAction* action : menu->actions())
            if (!choose.isEmpty() && action->text() == choose)
                action->trigger();
        // Triggering an action from code does not close its menu as a click would, so the popup is
        // closed here whether or not an item was chosen.
        menu->close();
    });
}

// Opens the hold menu with the right button, which needs no wait of 500 ms. The timer writes into
// the local `seen`, so the menu has to open and close before this returns.
MenuSeen hold_and_choose(QWidget* target, const QString& choose)
{
    MenuSeen seen;
    when_popup_opens(seen, choose);
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, QPoint(10, 8));
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, QPoint(10, 8));
    platform_testing::run_until_idle();
    return seen;
}

// Takes for granted that one visible widget of the type exists. With several, the last one met
// wins, in an order Qt does not promise; with none the result is null, which callers check.
// Classes derived from Widget match too.
template <typename Widget>
QWidget* only_widget()
{
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<Widget*>(widget) != nullptr && widget->isVisible())
            found = widget;
    return found;
}

// Accepts either of Qt's multi-line edits. Mouse events of a scroll area arrive at its viewport,
// so that is what is returned; whoever wants to send keys needs its parent. Null when neither edit
// is visible, since qobject_cast passes null through.
QWidget* result_view_widget()
{
    QWidget* view = only_widget<QPlainTextEdit>();
    if (view == nullptr)
        view = only_widget<QTextEdit>();
    auto* area = qobject_cast<QAbstractScrollArea*>(view);
    return area != nullptr ? area->viewport() : view;
}

// Each test starts with the fruit dictionary open in slot 0 and nothing searched yet.
class UserInputTest : public ProgramTest {
protected:
    void SetUp() override
    {
        register_slot(0, u"Fruit", fruit_path);
        ASSERT_EQ(start(), 1);
    }
};

TEST_F(UserInputTest, AHoldInTheSearchBoxOffersPasteWhichInsertsWithoutSearching)
{
    QWidget* box = only_widget<QLineEdit>();
    ASSERT_NE(box, nullptr);
    // Put there before the menu opens, because PASTE is enabled only while there is text to paste.
    put_on_clipboard(main_window(), u"cattle");
    MenuSeen seen = hold_and_choose(box, QStringLiteral("PASTE"));
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_EQ(seen.items[0].first, QStringLiteral("PASTE"));
    EXPECT_TRUE(seen.items[0].second);
    EXPECT_EQ(control_text(search_box()), u"cattle");
    EXPECT_EQ(control_text(result_view()), u"");  // no search ran
}

TEST_F(UserInputTest, WithoutTextOnTheClipboardPasteIsGrayed)
{
    QWidget* box = only_widget<QLineEdit>();
    ASSERT_NE(box, nullptr);
    // Null stands for a clipboard without text. The item is still listed, only disabled, so the
    // count below stays 1.
    put_on_clipboard(main_window(), nullptr);
    MenuSeen seen = hold_and_choose(box, QString());
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_FALSE(seen.items[0].second);
}

TEST_F(UserInputTest, AHoldInTheResultViewOffersCopyOfTheSelectedEntry)
{
    type(u"cat");
    press_enter();
    QWidget* view = result_view_widget();
    ASSERT_NE(view, nullptr);
    // Other text goes on the clipboard after the search, so what is read back below can only come
    // from COPY.
    put_on_clipboard(main_window(), u"something else");
    MenuSeen seen = hold_and_choose(view, QStringLiteral("COPY"));
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_EQ(seen.items[0].first, QStringLiteral("COPY"));
    ASSERT_TRUE(OpenClipboard(main_window()));
    std::u16string copied = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    // The 17 units are "cat" and its CR LF (5), "a small pet" (11) and the closing CR (1).
    // Whatever follows that CR on the clipboard is not compared.
    EXPECT_EQ(copied.substr(0, 17), u"cat\r\na small pet\r");
    EXPECT_TRUE(selects_entry(result_view(), u"cat"));  // the hold left the selection alone
}

// The same search as with Enter, but started by a real click; run() lets what the click set off
// finish before the selection is checked.
TEST_F(UserInputTest, TappingTheSearchButtonSearches)
{
    type(u"cattle");
    QPushButton* search = visible_button(QStringLiteral("Search"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    run();
    EXPECT_TRUE(selects_entry(result_view(), u"cattle"));
}

TEST_F(UserInputTest, TheDictButtonDropsDownTheSlotsWithTheCurrentOneCheckedAndChoosesOne)
{
    // The program is already running, so a new slot reaches the menu only through the rebuild. Its
    // one word, yak, is not among the words of the fruit page, so finding it later proves that the
    // dictionary was changed.
    register_slot(2, u"Second fruit", write_dictionary("other.dic", {{"yak", "a long-haired ox"}}));
    rebuild_dictionary_menu(*frame);
    run();  // the bar's buttons show once the loop has run
    QPushButton* dict = visible_button(QStringLiteral("DICT"));
    ASSERT_NE(dict, nullptr);
    MenuSeen seen;
    // Armed before the click, since the popup opens from it.
    when_popup_opens(seen, QStringLiteral("Second fruit"));
    QTest::mouseClick(dict, Qt::LeftButton);
    run();
    using Item = std::pair<QString, bool>;
    EXPECT_EQ(seen.items, (std::vector<Item>{{QStringLiteral("Add"), true},
                                             {QStringLiteral("Delete"), true},
                                             {QStringLiteral("Fruit"), true},
                                             {QStringLiteral("Second fruit"), true}}));
    // The menu was recorded before the choice took effect, so the old slot is still the checked
    // one here. The check moves only in the list read below, where command ids are 5001 plus the
    // slot: slot 2 is 5003, and 5002 is absent because slot 1 was not registered.
    EXPECT_EQ(seen.checked, QStringList{QStringLiteral("Fruit")});
    // The choice made slot 2 current and opened it.
    EXPECT_EQ(dictionary_items(),
              (std::vector<DictionaryItem>{{5001, u"Fruit", false}, {5003, u"Second fruit", true}}));
    type(u"yak");
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"yak"));
}

// What the user does once the hold menu is open: lets go of the stylus
// (still over the menu, where the press was), then chooses `choose` or
// presses Escape when it is empty.
void release_then(QWidget* pressed, QPoint at, const QString& choose)
{
    // Runs after release_then has returned, so everything is captured by value. The release goes
    // to the popup, not to the pressed widget, and the point is carried over through screen
    // coordinates so that the stylus seems not to have moved.
    when_popup([pressed, at, choose](QWidget* popup) {
        QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(pressed->mapToGlobal(at)));
        auto* menu = qobject_cast<QMenu*>(popup);
        for (QAction* action : menu->actions())
            if (!choose.isEmpty() && action->text() == choose) {
                // A real click at the item's centre, which closes the menu by itself. The return
                // keeps Escape from following it; an empty or unknown name falls through to
                // Escape.
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        QTest::keyClick(popup, Qt::Key_Escape);
    });
}

// Checks that a hold menu leaves no press behind that would swallow the next tap. One pass closes
// the menu by choosing PASTE, the other by Escape.
TEST_F(UserInputTest, AfterAHeldMenuTheFirstTapOnSearchSearches)
{
    QWidget* box = only_widget<QLineEdit>();
    QPushButton* search = visible_button(QStringLiteral("Search"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(search, nullptr);
    for (const char* choice : {"PASTE", ""}) {
        SCOPED_TRACE(choice);
        SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
        put_on_clipboard(main_window(), u"cattle");
        // With Escape nothing is pasted, so the word is typed instead. Both passes then expect the
        // same text in the box.
        if (choice[0] == 0)
            type(u"cattle");
        const QPoint at(10, 8);
        release_then(box, at, QString::fromLatin1(choice));
        // No release follows in this function: the callback armed above sends it once the menu is
        // open. The press therefore lasts long enough to count as a hold.
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, at);  // held until the menu opens
        run();
        EXPECT_EQ(control_text(search_box()), u"cattle");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // Emptied so that a selection left by the pass before cannot pass for a new search.
        SendMessageW(result_view(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
        QTest::mouseClick(search, Qt::LeftButton);
        run();
        EXPECT_FALSE(search->isDown());
        EXPECT_TRUE(selects_entry(result_view(), u"cattle"));
    }
}

// Opens each menu from points close to the edges, where it has least room, and checks that its
// whole rectangle lies on the device's screen.
TEST_F(UserInputTest, HoldMenusAndDropDownsStayOnTheScreenNearEveryEdge)
{
    type(u"bat");
    press_enter();
    QWidget* box = only_widget<QLineEdit>();
    QWidget* view = result_view_widget();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(view, nullptr);
    // The points lie one pixel inside the edges: the last column is width() - 1, so width() - 2 is
    // the one before it.
    const QPoint box_corners[] = {{1, 1}, {box->width() - 2, 1}, {box->width() - 2, box->height() - 2}};
    const QPoint view_corners[] = {
        {1, 1}, {view->width() - 2, 1}, {1, view->height() - 2}, {view->width() - 2, view->height() - 2}};
    std::vector<std::pair<QWidget*, QPoint>> presses;
    for (QPoint at : box_corners)
        presses.push_back({box, at});
    for (QPoint at : view_corners)
        presses.push_back({view, at});
    for (auto [target, at] : presses) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        // Fresh for each press: if no popup opens it stays empty, and the assertion below stops
        // the test instead of checking an old rectangle.
        QRect seen;
        when_popup([&seen](QWidget* popup) {
            seen = on_device_screen(popup);
            popup->close();
        });
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
        run();
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(DEVICE_SCREEN.contains(seen))
            << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
    }
    // A name without a visible button is skipped, so the list may hold more names than the menu
    // bar shows.
    for (const char* name : {"FILE", "DICT", "EDIT", "HELP"}) {
        QPushButton* button = visible_button(QString::fromLatin1(name));
        if (button == nullptr)
            continue;
        SCOPED_TRACE(name);
        QRect seen;
        when_popup([&seen](QWidget* popup) {
            seen = on_device_screen(popup);
            popup->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        run();
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(DEVICE_SCREEN.contains(seen))
            << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
    }
}

// Presses, moves `by` within the first 500 ms, and lets go.
void drag(QWidget* target, QPoint from, QPoint by)
{
    // The third timer sets this through a reference, which is valid because the loop below does
    // not leave the function before that.
    bool released = false;
    // All three timers are armed before the press, so the moves arrive even if the press does not
    // return at once. From (3, 5) by (60, 30) the pointer passes (33, 20) at 20 ms, reaches (63,
    // 35) at 40 ms and is let go at 60 ms, far short of a hold.
    QTimer::singleShot(20, [target, from, by] { QTest::mouseMove(target, from + by / 2); });
    QTimer::singleShot(40, [target, from, by] { QTest::mouseMove(target, from + by); });
    QTimer::singleShot(60, [target, from, by, &released] {
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + by);
        released = true;
    });
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    // Runs the loop in short turns, because the timers fire only while events are handled.
    while (!released)
        platform_testing::run_for(5);
    platform_testing::run_until_idle();
}

TEST_F(UserInputTest, DraggingSelectsTextInTheSearchBoxAndTheResultView)
{
    type(u"cattle and oxen");
    QWidget* box = only_widget<QLineEdit>();
    ASSERT_NE(box, nullptr);
    drag(box, QPoint(3, box->height() / 2), QPoint(60, 0));
    auto [from, to] = platform_testing::edit_selection(search_box());
    EXPECT_EQ(from, 0);
    EXPECT_GT(to, 3);
    EXPECT_EQ(control_text(search_box()), u"cattle and oxen");
    // Moving away ended the hold, so no menu may be open after the drag.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"apple"));
    press_enter();  // the first entry selected, the page at its top
    QWidget* view = result_view_widget();
    ASSERT_NE(view, nullptr);
    drag(view, QPoint(3, 5), QPoint(60, 30));  // starting inside the selected entry
    auto [start, end] = platform_testing::edit_selection(result_view());
    // A press on selected text has to begin a new selection instead of dragging the old one away.
    // It starts at 0 because the press was at the left end of the first line, and it no longer
    // matches the entry.
    EXPECT_EQ(start, 0);
    EXPECT_GT(end, 5);
    EXPECT_FALSE(selects_entry(result_view(), u"apple"));

    // A wobble of a few pixels is still a tap: the caret moves, nothing is selected.
    drag(view, QPoint(40, 5), QPoint(2, 1));
    auto [caret, caret_end] = platform_testing::edit_selection(result_view());
    EXPECT_EQ(caret, caret_end);
}

TEST_F(UserInputTest, KeysThatWouldEditTheResultViewChangeNothing)
{
    type(u"cat");
    press_enter();
    const std::u16string shown = control_text(result_view());
    ASSERT_FALSE(shown.empty());
    // The viewport takes the mouse, but keys belong to the edit around it, which is its parent.
    auto* edit = qobject_cast<QWidget*>(result_view_widget()->parent());
    ASSERT_NE(edit, nullptr);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const Key keys[] = {
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
        {Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete"},
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace"},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_A, Qt::NoModifier, "a"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        // Clipboard and selection are set again for each key, so that every one has something to
        // act on: text to paste, and three selected units to cut, delete or type over.
        put_on_clipboard(main_window(), u"pasted");
        SendMessageW(result_view(), EM_SETSEL, 0, 3);
        QTest::keyClick(edit, key.key, key.modifiers);
        run();
        EXPECT_EQ(control_text(result_view()), shown);
    }
    // The same edits asked for by message, which do not pass through the key handling tested
    // above.
    for (UINT message : {WM_CUT, WM_PASTE, WM_CLEAR}) {
        SendMessageW(result_view(), message, 0, 0);
        EXPECT_EQ(control_text(result_view()), shown);
    }

    // Copying stays: Ctrl+Insert and Ctrl+C copy the selection.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_C}) {
        // Replaced in each pass, or the second key could pass on what the first one had copied.
        put_on_clipboard(main_window(), u"something else");
        SendMessageW(result_view(), EM_SETSEL, 0, 3);
        QTest::keyClick(edit, key, Qt::ControlModifier);
        run();
        // The page begins with "apple" even though "cat" was searched, so units 0 to 3 are "app".
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("app")) << key;
        EXPECT_EQ(control_text(result_view()), shown);
    }
}

TEST_F(UserInputTest, TypingAWordAndPressingEnterInTheSearchBoxSearches)
{
    QWidget* box = only_widget<QLineEdit>();
    ASSERT_NE(box, nullptr);
    // Given the focus first, as a user would have it, and then driven by key events alone, so the
    // word and Enter both take the way real typing takes.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("cattle"));
    QTest::keyClick(box, Qt::Key_Return);
    run();
    EXPECT_EQ(control_text(search_box()), u"cattle");  // Enter typed nothing
    EXPECT_TRUE(selects_entry(result_view(), u"cattle"));
}

}  // namespace
