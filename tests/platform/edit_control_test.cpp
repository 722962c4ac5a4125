// The Edit control: input through the procedure chain, CR LF text and
// selections, scrolling, copy and paste.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "support/test_windows.h"

namespace {

// Drives the Edit control with synthetic Qt key, mouse and input-method events and with window
// messages, then checks its text, selection, scroll position and the clipboard. Tests that
// subclass swap a procedure in with SetWindowLongW and keep the old one in a file-level or static
// variable, because a plain window procedure cannot capture state. A procedure either returns 0,
// which ends the message there, or hands it on through CallWindowProcW. The fixture makes a new
// frame before a test and destroys it afterwards, and the edits are children of that frame.
constexpr UINT SEARCH_COMMAND = 2011;
constexpr DWORD RESULT_STYLE =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN;

WNDPROC search_previous = nullptr;
HWND search_parent = nullptr;

// The search box's procedure: Enter posts the search command and never
// reaches the control.
LRESULT search_box(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CHAR && wparam == 13) {
        PostMessageW(search_parent, WM_COMMAND, SEARCH_COMMAND, 0);
        return 0;
    }
    // Other messages, WM_CHAR for ordinary letters included, must go on to the previous procedure,
    // or the control would not type or paint.
    return CallWindowProcW(search_previous, window, message, wparam, lparam);
}

class EditControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record of received messages is shared, so it is emptied first; otherwise a command
        // from an earlier test could be counted here.
        clear_received();
        frame = make_test_frame(u"Edits");
    }
    void TearDown() override
    {
        destroy_test_frames();
        // Runs whatever is still queued after the frames are gone, so it does not spill into the
        // next test.
        platform_testing::run_until_idle();
    }

    // The style decides the widget behind the handle: without ES_MULTILINE the tests cast it to
    // QLineEdit, with it to QPlainTextEdit. A changed style must go with a changed cast.
    HWND make_edit(DWORD style, int height = 25)
    {
        return CreateWindowExW(0, u"EDIT", u"", style, 0, 30, 240, height, frame, nullptr, nullptr, nullptr);
    }

    HWND frame = nullptr;
};

TEST_F(EditControl, SubclassSwallowsEnterAndPostsCommandWhileOtherKeysType)
{
    HWND edit = CreateWindowExW(WS_EX_WINDOWEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 170, 25, frame, nullptr,
                                nullptr, nullptr);
    // Both globals must be set before the first key: search_box posts to one and forwards to the
    // other.
    search_parent = frame;
    search_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(search_box)));
    SetFocus(edit);
    QTest::keyClicks(widget_of(edit), QStringLiteral("word"));
    QTest::keyClick(widget_of(edit), Qt::Key_Return);
    // The search command is posted, not sent, so the frame receives it once the queue runs.
    // Without this line the count below would be 0.
    platform_testing::run_until_idle();

    EXPECT_EQ(platform_testing::control_text(edit), u"word");
    int searches = 0;
    // The low word of wparam holds the command id, so other WM_COMMAND messages the frame received
    // add nothing. Expecting exactly 1 also catches an Enter that posts twice.
    for (const ReceivedMessage& command : received_of(WM_COMMAND))
        searches += LOWORD(command.wparam) == SEARCH_COMMAND ? 1 : 0;
    EXPECT_EQ(searches, 1);

    // Backspace reaches the control like any other key.
    QTest::keyClick(widget_of(edit), Qt::Key_Backspace);
    EXPECT_EQ(platform_testing::control_text(edit), u"wor");
}

TEST_F(EditControl, CommittedInputMethodTextArrivesAsCharacters)
{
    // Static locals can be used by a lambda without captures, which is what lets it convert to
    // WNDPROC. They outlive the test body, hence the clear before use.
    static std::u16string seen;
    static WNDPROC previous = nullptr;
    seen.clear();
    HWND edit = make_edit(WS_CHILD | WS_VISIBLE);
    WNDPROC spy = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_CHAR)
            seen.push_back(static_cast<char16_t>(wparam));
        if (message == WM_CHAR && wparam == u'本')
            return 0;  // swallowed: the rest still types
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(spy)));
    // A commit event carries text without key presses, so this takes a different way in from
    // QTest::keyClicks. Dropping the middle character shows that the three arrive as separate
    // messages: the spy sees all of them, the control keeps two.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(widget_of(edit), &commit);
    EXPECT_EQ(seen, u"日本語");
    EXPECT_EQ(platform_testing::control_text(edit), u"日語");
}

TEST_F(EditControl, CrLfTextAndSelectionsInCodeUnits)
{
    HWND view = make_edit(RESULT_STYLE, 200);
    // Offsets count CR and LF as one unit each: "apple" 0-4, break 5-6, "fruit" 7-11, breaks
    // 12-15, "banana" 16-21, break 22-23, "yellow" 24-29, CR 30, LF 31. A selection end is
    // exclusive, so 31 takes in the CR but not its LF.
    const std::u16string page = u"apple\r\nfruit\r\n\r\nbanana\r\nyellow\r\n\r\n";
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
    EXPECT_EQ(platform_testing::control_text(view), page);
    EXPECT_EQ(SendMessageW(view, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(page.size()));

    // "banana\r\nyellow\r" in CR LF units is 16..31.
    SendMessageW(view, EM_SETSEL, 16, 31);
    auto* widget = static_cast<QPlainTextEdit*>(widget_of(view));
    QString selected = widget->textCursor().selectedText();
    // QTextCursor::selectedText gives U+2029 for a line break, so it is turned into a newline
    // before comparing. The final newline is there because the end at 31 covers the whole break in
    // the widget.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    EXPECT_EQ(selected, QStringLiteral("banana\nyellow\n"));
    // Read back as set, although the widget cannot end between CR and LF.
    EXPECT_EQ(platform_testing::edit_selection(view), (std::pair<int, int>{16, 31}));
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 16u);
    EXPECT_EQ(end, 31u);

    // WM_GETTEXT counts the NUL in its capacity and cuts to fit.
    WCHAR small[6];
    EXPECT_EQ(SendMessageW(view, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(small)), 5);
    EXPECT_EQ(std::u16string(small), u"apple");

    // The copy holds what the widget has selected, so the breaks are single newlines and the last
    // one is whole, although the stored end is 31.
    SendMessageW(view, WM_COPY, 0, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("banana\nyellow\n"));
}

TEST_F(EditControl, FullPageIsSetSelectedAndScrolledIntoView)
{
    HWND view = make_edit(RESULT_STYLE, 200);
    std::u16string page;
    while (page.size() < 65535)
        page += u"headword\r\nsome entry text that wraps\r\n\r\n";
    // The loop overshoots, so the page is cut to 65522 units and a 13-unit tail (6 + 2 + 3 + 2)
    // brings it to exactly 65535. The repeated block is 40 units long, so the cut falls two units
    // into one and "target" follows "he" on the same line.
    page.resize(65535 - 13);
    page += u"target\r\nend\r\n";
    ASSERT_EQ(page.size(), 65535u);
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
    EXPECT_EQ(platform_testing::control_text(view).size(), 65535u);

    // The selection runs from 65522 to 65528, beyond what a signed 16-bit position can hold.
    const int start = static_cast<int>(page.size()) - 13;
    SendMessageW(view, EM_SETSEL, start, start + 6);
    SendMessageW(view, EM_SCROLLCARET, 0, 0);
    auto* widget = static_cast<QPlainTextEdit*>(widget_of(view));
    QString selected = widget->textCursor().selectedText();
    EXPECT_EQ(selected, QStringLiteral("target"));
    EXPECT_EQ(platform_testing::edit_selection(view), (std::pair<int, int>{start, start + 6}));
    EXPECT_GT(platform_testing::first_visible_line(view), 100);

    // A page up and a line down move the view by those amounts.
    const int bottom = platform_testing::first_visible_line(view);
    SendMessageW(view, WM_VSCROLL, SB_PAGEUP, 0);
    const int after_page = platform_testing::first_visible_line(view);
    EXPECT_LT(after_page, bottom);
    // The line count travels in lparam and is signed, so 1 and then -1 must end where they began.
    // The page step is checked for direction alone, as its size depends on the font and the view's
    // height.
    SendMessageW(view, EM_LINESCROLL, 0, 1);
    EXPECT_EQ(platform_testing::first_visible_line(view), after_page + 1);
    SendMessageW(view, EM_LINESCROLL, 0, static_cast<LPARAM>(-1));
    EXPECT_EQ(platform_testing::first_visible_line(view), after_page);
}

WNDPROC view_previous = nullptr;

// The result view's procedure: no character reaches the control; the down
// key scrolls by a line instead of moving the caret.
LRESULT result_view(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CHAR)
        return 0;
    if (message == WM_KEYDOWN && LOWORD(wparam) == VK_DOWN) {
        // This message comes back into result_view, matches neither test there and goes on to the
        // control, so it does not recurse. Returning 0 afterwards keeps the key from moving the
        // caret as well.
        SendMessageW(window, EM_LINESCROLL, 0, 1);
        return 0;
    }
    return CallWindowProcW(view_previous, window, message, wparam, lparam);
}

TEST_F(EditControl, SubclassDiscardsTypingAndTurnsKeysIntoScrolling)
{
    HWND view = make_edit(RESULT_STYLE, 100);
    std::u16string page;
    // Forty lines are far taller than the 100-pixel view, which leaves room to scroll down by one.
    for (int i = 0; i < 40; ++i)
        page += u"line\r\n";
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
    view_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongW(view, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(result_view)));
    SendMessageW(view, EM_SETSEL, 0, 0);
    QWidget* widget = widget_of(view);
    widget->setFocus();
    QTest::keyClicks(widget, QStringLiteral("typed"));
    // Backspace and Return also produce WM_CHAR, so the same filter has to stop them from editing
    // the text.
    QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_EQ(platform_testing::control_text(view), page);

    const int top = platform_testing::first_visible_line(view);
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(platform_testing::first_visible_line(view), top + 1);
    EXPECT_EQ(platform_testing::edit_selection(view), (std::pair<int, int>{0, 0}));
    // Keys the subclass passes on still move the caret.
    QTest::keyClick(widget, Qt::Key_End);
    EXPECT_EQ(platform_testing::edit_selection(view), (std::pair<int, int>{4, 4}));
}

TEST_F(EditControl, PasteInsertsClipboardTextAtTheCaret)
{
    HWND edit = make_edit(WS_CHILD | WS_VISIBLE);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"abcd"));
    // Equal ends make a bare caret, here between "b" and "c", so the paste inserts without
    // replacing.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    QApplication::clipboard()->setText(QStringLiteral("XY\nsecond line"));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    SendMessageW(edit, WM_PASTE, 0, 0);
    // One line takes the text up to its first break.
    EXPECT_EQ(platform_testing::control_text(edit), u"abXYcd");

    HWND view = make_edit(RESULT_STYLE, 100);
    // The multi-line control takes the same clipboard text whole, and its newline reads back as CR
    // LF.
    SendMessageW(view, WM_PASTE, 0, 0);
    EXPECT_EQ(platform_testing::control_text(view), u"XY\r\nsecond line");
}

TEST_F(EditControl, TapPlacesTheCaretThroughTheChain)
{
    static int downs = 0;
    static WNDPROC previous = nullptr;
    downs = 0;
    HWND edit = make_edit(WS_CHILD | WS_VISIBLE);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"caret goes somewhere"));
    SendMessageW(edit, EM_SETSEL, 0, 0);
    WNDPROC counting = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_LBUTTONDOWN)
            ++downs;
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(counting)));
    // The point lies well to the right in a 240-pixel control, so the caret must leave 0. The
    // exact index depends on the font and is not checked.
    QTest::mouseClick(widget_of(edit), Qt::LeftButton, Qt::NoModifier, QPoint(200, 12));
    EXPECT_EQ(downs, 1);
    auto* line = static_cast<QLineEdit*>(widget_of(edit));
    EXPECT_GT(line->cursorPosition(), 0);
}

}  // namespace
