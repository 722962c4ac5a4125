// Popups, menu-bar drop-downs and message boxes stay on the 240 x 320
// device screen, in the device's font, and boxes stay in front.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/shell/shell_api.h"
#include "platform/testing/testing.h"
#include "support/screen_probe.h"
#include "support/test_windows.h"

namespace {

// Shows popup menus and message boxes through the Win32-style calls and checks how they sit on the
// 240 x 320 device screen and who gets their input. Those calls do not return until the popup or
// box is gone, so a test first arms a callback with when_popup or when_message_box. The callback
// runs from the loop inside the call, records what is on show, and must close or answer it so that
// the call can return. Messages that reach the test frames collect in a shared record, which is
// how a test proves that nothing got past a box.
class ScreenFit : public ::testing::Test {
protected:
    // The record of received messages outlives a test, so it is emptied first; otherwise messages
    // from an earlier test would fail the checks that nothing arrived.
    void SetUp() override { clear_received(); }
    void TearDown() override
    {
        // Frames go first and the loop is drained after, so that work queued by their destruction
        // is done before the next test starts.
        destroy_test_frames();
        platform_testing::run_until_idle();
    }
};

// Builds two commands and, on request, a separator after them. The caller owns the menu and
// releases it with DestroyMenu.
HMENU dictionary_like_menu(bool trailing_separator)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 2008, u"Add");
    AppendMenuW(menu, MF_STRING, 2009, u"Delete");
    if (trailing_separator)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return menu;
}

// A snapshot taken while the popup is open. If no popup was seen, the rectangle stays empty, which
// a test can check before it trusts the other fields.
struct PopupSeen {
    QRect rect;
    int font_pixels = 0;
    std::vector<QAction*> actions;
    bool radio_checked = false;
    bool plain_checked = false;
};

// Shows the menu at (x, y) and records the open popup, then closes it.
PopupSeen track(HMENU menu, int x, int y, UINT flags = 0)
{
    PopupSeen seen;
    // Armed before the menu is shown, because TrackPopupMenuEx holds this function until the popup
    // closes. Capturing seen by reference works since the callback runs within that call.
    when_popup([&seen](QWidget* popup) {
        seen.rect = on_device_screen(popup);
        seen.font_pixels = popup->font().pixelSize();
        for (QAction* action : popup->actions()) {
            if (!action->isChecked())
                continue;
            // A checked action in an exclusive group counts as a radio mark, any other checked
            // action as a plain check mark.
            const bool exclusive = action->actionGroup() != nullptr && action->actionGroup()->isExclusive();
            (exclusive ? seen.radio_checked : seen.plain_checked) = true;
        }
        popup->close();
    });
    // With TPM_RETURNCMD the choice comes back as the return value instead of a WM_COMMAND
    // message. It is ignored here, since the callback closes the popup without choosing.
    TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, x, y, nullptr, nullptr);
    return seen;
}

TEST_F(ScreenFit, PopupsStayOnTheScreenShiftedLeftAndUpOnlyAsFarAsTheyMust)
{
    make_test_frame();
    HMENU menu = dictionary_like_menu(true);
    // Five long names make the menu wide and tall enough that points near the right and bottom
    // edges force it to move.
    for (UINT id = 5001; id <= 5005; ++id)
        AppendMenuW(menu, MF_STRING, id, u"English-Japanese (EDICT, 2024)");
    struct Case {
        int x, y;
        UINT flags;
    };
    const Case cases[] = {{0, 0, 0},
                          {239, 0, 0},
                          {0, 319, 0},
                          {239, 319, 0},
                          {120, 160, 0},
                          {200, 26, 0},
                          {0, 296, TPM_BOTTOMALIGN},
                          {239, 296, TPM_BOTTOMALIGN},
                          {239, 10, TPM_BOTTOMALIGN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " flags " << c.flags);
        PopupSeen seen = track(menu, c.x, c.y, c.flags);
        ASSERT_FALSE(seen.rect.isEmpty());
        EXPECT_TRUE(DEVICE_SCREEN.contains(seen.rect))
            << seen.rect.x() << "," << seen.rect.y() << " " << seen.rect.width() << "x" << seen.rect.height();
        EXPECT_EQ(seen.font_pixels, 12);
        // Where it fits, the menu opens at the point (or ends there, bottom-aligned).
        const int wanted_x = std::min(c.x, 240 - seen.rect.width());
        // The right edge may touch column 240 but not pass it. A menu 200 wide asked for at x =
        // 239 must open at 40, while at x = 0 it stays at 0.
        EXPECT_EQ(seen.rect.x(), wanted_x);
        const int top = (c.flags & TPM_BOTTOMALIGN) != 0 ? c.y - seen.rect.height() : c.y;
        // For a menu 100 high, y = 319 gives 220, the lowest top that fits. Bottom-aligned at 296
        // it gives 196, and bottom-aligned at 10 the top would be -90, so it becomes 0.
        EXPECT_EQ(seen.rect.y(), std::clamp(top, 0, 320 - seen.rect.height()));
    }
    DestroyMenu(menu);
}

TEST_F(ScreenFit, ANameWiderThanTheScreenIsShortenedAndOneThatFitsIsShownWhole)
{
    make_test_frame();
    struct Case {
        const char16_t* name;
        bool shortened;
    };
    // A name as long as a slot holds (49 units) in wide letters, and a
    // name that fits once the style's free column after texts is used.
    const Case cases[] = {{u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},
                          {u"Demo English-Japanese (PDIC 5)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.name).toStdString());
        HMENU menu = dictionary_like_menu(true);
        AppendMenuW(menu, MF_STRING | MF_CHECKED, 5001, c.name);
        bool visible = false;
        QString shown;
        when_popup([&](QWidget* popup) {
            auto* qmenu = qobject_cast<QMenu*>(popup);
            visible = qmenu != nullptr && popup->width() <= 240;
            const QFontMetrics metrics(popup->font());
            for (QAction* action : popup->actions()) {
                // actionGeometry is in the menu's own coordinates, so it can be compared with
                // popup->rect() directly.
                const QRect item = qmenu->actionGeometry(action);
                // Tappable, and what runs past the menu is only the free
                // column after the text.
                const int overhang = item.right() - popup->rect().right();
                // Chrome is the part of the item's width that its text does not use. With an item
                // 250 wide and text 220 wide it is 30, so the item may run at most 15 pixels past
                // the menu's right edge.
                const int chrome = item.width() - metrics.horizontalAdvance(action->text());
                visible = visible && popup->rect().contains(item.center()) && overhang <= chrome / 2;
            }
            // The name under test was appended last, so it is the last action.
            shown = popup->actions().back()->text();
            popup->close();
        });
        TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 40, nullptr, nullptr);
        EXPECT_TRUE(visible);
        if (c.shortened) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("WWW")));
            EXPECT_LT(shown.size(), 49);
        } else {
            EXPECT_EQ(shown, QString::fromStdU16String(c.name));
        }
        DestroyMenu(menu);
    }
}

TEST_F(ScreenFit, RadioItemsShowARadioMarkAndATrailingSeparatorStays)
{
    make_test_frame();
    HMENU with = dictionary_like_menu(true);
    HMENU without = dictionary_like_menu(false);
    // Both menus hold the same two commands, so only the separator can make the first one taller.
    // QMenu by default hides a separator at the end of a menu, and this would catch that.
    EXPECT_GT(track(with, 10, 40).rect.height(), track(without, 10, 40).rect.height());

    AppendMenuW(with, MF_STRING, 5001, u"Fruit");
    AppendMenuW(with, MF_STRING, 5002, u"Vegetables");
    // The range may run past the items that exist: only 5001 and 5002 are present, and 5002 gets
    // the mark.
    CheckMenuRadioItem(with, 5001, 5005, 5002, MF_BYCOMMAND);
    PopupSeen radio = track(with, 10, 40);
    EXPECT_TRUE(radio.radio_checked);
    EXPECT_FALSE(radio.plain_checked);
    CheckMenuItem(without, 2008, MF_BYCOMMAND | MF_CHECKED);
    PopupSeen plain = track(without, 10, 40);
    EXPECT_TRUE(plain.plain_checked);
    EXPECT_FALSE(plain.radio_checked);
    DestroyMenu(with);
    DestroyMenu(without);
}

struct BoxSeen {
    QRect rect;
    QString title;
    bool title_visible = false;
    int font_pixels = 0;
};

// Shows a box and records it, then answers with the button named `press`.
std::pair<int, BoxSeen> show_box(const char16_t* text, const char16_t* caption, UINT type, const QString& press)
{
    BoxSeen seen;
    // The press text is copied into the callback, while seen is shared so that the results come
    // back. If no button has that text, nothing here answers the box and MessageBoxW keeps
    // waiting.
    when_message_box([&seen, press](QWidget* box) {
        seen.rect = on_device_screen(box);
        seen.font_pixels = box->font().pixelSize();
        if (auto* title = box->findChild<QLabel*>(QStringLiteral("MessageBoxTitle"))) {
            seen.title = title->text();
            seen.title_visible = title->isVisible() && title->height() > 0;
        }
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == press)
                QTest::mouseClick(button, Qt::LeftButton);
    });
    int answer = MessageBoxW(nullptr, text, caption, type);
    return {answer, seen};
}

TEST_F(ScreenFit, MessageBoxesLieInsideTheScreenInItsFontWithTheirTitle)
{
    make_test_frame();
    // The run of 63 letters has no space to wrap at, and neither have the 900 below, so the box
    // has to cope with text that offers no ordinary line break.
    const std::u16string long_name = u"Do you want to delete " + std::u16string(63, u'W') + u"?";
    const std::u16string very_long(900, u'x');
    struct Case {
        const char16_t* text;
        const char16_t* caption;
        UINT type;
        const char* press;
        int answer;
    };
    const Case cases[] = {
        {u"No Dictionary Selected", u"Error", MB_ICONERROR, "OK", IDOK},
        {u"Please install and setup dictionary.", u"Info", MB_OK, "OK", IDOK},
        {long_name.c_str(), u"Delete", MB_OKCANCEL | MB_ICONINFORMATION, "Cancel", IDCANCEL},
        {long_name.c_str(), u"Delete", MB_OKCANCEL | MB_ICONINFORMATION, "OK", IDOK},
        {very_long.c_str(), u"Error", MB_ICONERROR, "OK", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString() + " " + c.press);
        auto [answer, seen] = show_box(c.text, c.caption, c.type, QString::fromLatin1(c.press));
        EXPECT_EQ(answer, c.answer);
        ASSERT_FALSE(seen.rect.isEmpty());
        EXPECT_TRUE(DEVICE_SCREEN.contains(seen.rect))
            << seen.rect.x() << "," << seen.rect.y() << " " << seen.rect.width() << "x" << seen.rect.height();
        EXPECT_EQ(seen.title, QString::fromUtf16(c.caption));
        EXPECT_TRUE(seen.title_visible);
        EXPECT_EQ(seen.font_pixels, 12);
    }
    // Once every call has returned, no box may be left on the screen.
    EXPECT_EQ(shown_message_box(), nullptr);
}

TEST_F(ScreenFit, AMessageBoxIsModalAndAnswersEnterAndEscape)
{
    HWND frame = make_test_frame();
    QWidget* behind = widget_of(frame);
    when_message_box([behind](QWidget* box) {
        QTest::mouseClick(behind, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // outside the box
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Question?", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
    // The click behind the box must not reach the frame's procedure. The record is not cleared
    // between the two boxes, so the key check at the end covers both.
    EXPECT_TRUE(received_of(WM_LBUTTONDOWN).empty());

    // Keys typed at the window behind go to the box.
    when_message_box([behind](QWidget*) { QTest::keyClick(behind, Qt::Key_Return); });
    EXPECT_EQ(MessageBoxW(nullptr, u"Question?", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(received_of(WM_KEYDOWN).empty());
}

// Keys the box takes no action on travel up to the device screen; they must
// end there, wherever they were typed, and a key typed behind the box
// reaches it exactly once.
TEST_F(ScreenFit, EveryKeyAtAMessageBoxEndsOnceAndOnlyItsOwnKeysAnswer)
{
    HWND frame = make_test_frame();
    QWidget* behind = widget_of(frame);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {Qt::Key_A, Qt::NoModifier},         {Qt::Key_N, Qt::NoModifier},         {Qt::Key_7, Qt::NoModifier},
        {Qt::Key_A, Qt::ShiftModifier},      {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_X, Qt::AltModifier},
        {Qt::Key_F1, Qt::NoModifier},        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_PageDown, Qt::NoModifier},  {Qt::Key_Period, Qt::NoModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},
    };
    for (bool at_the_box : {true, false}) {
        SCOPED_TRACE(at_the_box ? "typed at the box" : "typed behind it");
        bool still_up = true;
        when_message_box([&](QWidget* box) {
            for (const Key& key : keys) {
                // The focus widget is looked up again for each key, because a key may move the
                // focus within the box.
                QWidget* target = at_the_box ? box->focusWidget() : behind;
                ASSERT_NE(target, nullptr);
                QTest::keyClick(target, key.key, key.modifiers);
            }
            // Read before Tab and Enter are sent, so a false value means that one of the listed
            // keys closed the box.
            still_up = box->isVisible();
            // Tab moves the box's focus once (OK to Cancel); Enter presses it.
            QTest::keyClick(at_the_box ? box->focusWidget() : behind, Qt::Key_Tab);
            QTest::keyClick(at_the_box ? box->focusWidget() : behind, Qt::Key_Return);
        });
        // IDCANCEL also proves that Tab arrived exactly once. With two buttons, a lost Tab or a
        // doubled one would leave the focus on OK, and Enter would return IDOK.
        EXPECT_EQ(MessageBoxW(nullptr, u"Do you want to delete x?", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION),
                  IDCANCEL);
        EXPECT_TRUE(still_up);
        EXPECT_TRUE(received_of(WM_KEYDOWN).empty());
        EXPECT_TRUE(received_of(WM_CHAR).empty());
    }
}

TEST_F(ScreenFit, AMessageBoxComesForwardWithTheProgramsWindow)
{
    HWND frame = make_test_frame(u"Kelmo");
    HWND other = make_test_frame(u"Other");
    bool box_on_top = false;
    when_message_box([&](QWidget* box) {
        // What a second start does: the running window forward, with what it owns.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(other) | 1));
        // The frame is brought forward after the other window, so the box must end up above both.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(frame) | 1));
        QWidget* screen = device_screen_widget();
        const QPoint centre = on_device_screen(box).center();
        QWidget* seen = screen != nullptr ? screen->childAt(centre) : nullptr;
        // childAt returns the innermost widget at the point, which may be a label inside the box,
        // so a descendant of the box counts as well.
        box_on_top = seen == box || (seen != nullptr && box->isAncestorOf(seen));
        QTest::keyClick(box, Qt::Key_Return);
    });
    MessageBoxW(nullptr, u"Please install and setup dictionary.", u"Info", MB_OK);
    EXPECT_TRUE(box_on_top);
}

// Finds a button by its box's caption, because two boxes can be up at once. Hidden boxes are
// passed over, and the result is null when nothing matches.
QPushButton* button_of_box(const QString& caption, const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* title = widget->findChild<QLabel*>(QStringLiteral("MessageBoxTitle"));
        if (widget->objectName() != QStringLiteral("MessageBox") || !widget->isVisible() || title == nullptr ||
            title->text() != caption)
            continue;
        for (QPushButton* button : widget->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
    }
    return nullptr;
}

TEST_F(ScreenFit, ABoxShownWhileAnotherWaitsTakesTheInputUntilAnswered)
{
    make_test_frame();
    int inner = 0;
    when_message_box([&inner](QWidget*) {
        // The zero timer lets the first box's callback return before the second box opens. The 20
        // ms timer must be set before the inner MessageBoxW, since that call blocks and its loop
        // is what fires the timer. The first box is answered only after the inner call has
        // returned.
        QTimer::singleShot(0, [&inner] {
            // A queued message shows a second box while the first waits.
            QTimer::singleShot(20, [] {
                if (QPushButton* cancel = button_of_box(QStringLiteral("Info"), QStringLiteral("Cancel")))
                    QTest::mouseClick(cancel, Qt::LeftButton);
            });
            inner = MessageBoxW(nullptr, u"Second", u"Info", MB_OKCANCEL);
            if (QPushButton* ok = button_of_box(QStringLiteral("Delete"), QStringLiteral("OK")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"First", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION), IDOK);
    // The two boxes get different answers, so a click that went to the wrong box would show. An
    // inner value still at 0 would mean that the second box never returned an answer.
    EXPECT_EQ(inner, IDCANCEL);
}

}  // namespace
