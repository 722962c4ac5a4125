// The program driven through the desktop's mouse events as a user would:
// the Search button, the DICT button of the menu bar, and the tap-and-hold
// menus (a right press counts as a hold at once).
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "program_fixture.h"

#include "app/dictionary_menu.h"
#include "platform/user/windows.h"

namespace {

using platform_testing::control_text;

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
    QTimer::singleShot(50, [&seen, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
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
        menu->close();
    });
}

MenuSeen hold_and_choose(QWidget* target, const QString& choose)
{
    MenuSeen seen;
    when_popup_opens(seen, choose);
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, QPoint(10, 8));
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, QPoint(10, 8));
    platform_testing::run_until_idle();
    return seen;
}

QPushButton* button_named(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && button->text() == text &&
                                                               button->isVisible())
            return button;
    return nullptr;
}

template <typename Widget>
QWidget* only_widget()
{
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<Widget*>(widget) != nullptr && widget->isVisible())
            found = widget;
    return found;
}

QWidget* result_view_widget()
{
    QWidget* view = only_widget<QPlainTextEdit>();
    if (view == nullptr)
        view = only_widget<QTextEdit>();
    auto* area = qobject_cast<QAbstractScrollArea*>(view);
    return area != nullptr ? area->viewport() : view;
}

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
    put_on_clipboard(main_window(), u"something else");
    MenuSeen seen = hold_and_choose(view, QStringLiteral("COPY"));
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_EQ(seen.items[0].first, QStringLiteral("COPY"));
    ASSERT_TRUE(OpenClipboard(main_window()));
    std::u16string copied = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    EXPECT_EQ(copied.substr(0, 17), u"cat\r\na small pet\r");
    EXPECT_TRUE(selects_entry(result_view(), u"cat"));  // the hold left the selection alone
}

TEST_F(UserInputTest, TappingTheSearchButtonSearches)
{
    type(u"cattle");
    QPushButton* search = button_named(QStringLiteral("Search"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    run();
    EXPECT_TRUE(selects_entry(result_view(), u"cattle"));
}

TEST_F(UserInputTest, TheDictButtonDropsDownTheSlotsWithTheCurrentOneCheckedAndChoosesOne)
{
    register_slot(2, u"Second fruit", write_dictionary("other.dic", {{"yak", "a long-haired ox"}}));
    rebuild_dictionary_menu(*frame);
    run();  // the bar's buttons show once the loop has run
    QPushButton* dict = button_named(QStringLiteral("DICT"));
    ASSERT_NE(dict, nullptr);
    MenuSeen seen;
    when_popup_opens(seen, QStringLiteral("Second fruit"));
    QTest::mouseClick(dict, Qt::LeftButton);
    run();
    using Item = std::pair<QString, bool>;
    EXPECT_EQ(seen.items, (std::vector<Item>{{QStringLiteral("Add"), true},
                                             {QStringLiteral("Delete"), true},
                                             {QStringLiteral("Fruit"), true},
                                             {QStringLiteral("Second fruit"), true}}));
    EXPECT_EQ(seen.checked, QStringList{QStringLiteral("Fruit")});
    // The choice made slot 2 current and opened it.
    EXPECT_EQ(dictionary_items(), (std::vector<DictionaryItem>{{5001, u"Fruit", false}, {5003, u"Second fruit", true}}));
    type(u"yak");
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"yak"));
}

}  // namespace
