// Windows, classes and the message queue.
#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "support/test_windows.h"

namespace {

class Windows : public ::testing::Test {
protected:
    void SetUp() override { clear_received(); }
    void TearDown() override
    {
        // Frames go first and the loop runs afterwards, so that work left queued by their
        // destruction is handled here and not in the next test.
        destroy_test_frames();
        platform_testing::run_until_idle();
    }
};

TEST_F(Windows, DefaultTopLevelRectangleAndCreationParameter)
{
    int marker = 0;
    HWND frame = make_test_frame(u"Kelmo", &marker);
    ASSERT_NE(frame, nullptr);
    auto created = received_of(WM_CREATE);
    ASSERT_EQ(created.size(), 1u);
    // The recording procedure swaps the WM_CREATE lparam for the creation parameter, hence the
    // direct comparison with the marker's address.
    EXPECT_EQ(created[0].lparam, reinterpret_cast<LPARAM>(&marker));

    RECT rect{};
    ASSERT_TRUE(GetWindowRect(frame, &rect));
    EXPECT_EQ(rect.left, 0);
    // A default-placed frame fills the 240 by 320 screen below a strip of 26 pixels at the top.
    EXPECT_EQ(rect.top, 26);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 320);

    // The main window's resize: width and height from the right and bottom edges.
    MoveWindow(frame, rect.left, rect.top, rect.right, rect.bottom - 52, FALSE);
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.top, 26);
    // The height passed was 320 - 52 = 268, and 26 + 268 = 294.
    EXPECT_EQ(rect.bottom, 294);

    // A child's screen rectangle adds its parent's origin.
    HWND child =
        CreateWindowExW(0, u"STATIC", u"x", WS_CHILD | WS_VISIBLE, 5, 7, 20, 10, frame, nullptr, nullptr, nullptr);
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 5);
    // The parent's top of 26 plus the child's 7; the right edge is 0 + 5 + 20 = 25.
    EXPECT_EQ(rect.top, 33);
    EXPECT_EQ(rect.right, 25);
}

TEST_F(Windows, UnknownClassAndDuplicateRegistrationFail)
{
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Makes sure the class exists even when this test runs alone, so that the registration below
    // is a duplicate.
    test_class();
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    // Differs from "TestFrame" in case only, since class names are compared without regard to
    // case.
    again.lpszClassName = u"testframe";
    EXPECT_EQ(RegisterClassW(&again), 0);
}

TEST_F(Windows, FindWindowByClassAndTitle)
{
    HWND other = make_test_frame(u"Other");
    HWND kelmo = make_test_frame(u"Kelmo");
    EXPECT_EQ(FindWindowW(u"TestFrame", u"Kelmo"), kelmo);
    EXPECT_EQ(FindWindowW(u"TestFrame", u"Other"), other);
    EXPECT_EQ(FindWindowW(u"TestFrame", u"Missing"), nullptr);
    // A null class name matches windows of any class, leaving the title to decide.
    EXPECT_EQ(FindWindowW(nullptr, u"Kelmo"), kelmo);
    EXPECT_NE(FindWindowW(u"HHTAskBar", nullptr), nullptr);
    EXPECT_EQ(FindWindowW(u"HHTAskBar", nullptr), FindWindowW(u"HHTAskBar", u""));
}

TEST_F(Windows, FirstChildAndForegroundWithOwnedWindows)
{
    HWND frame = make_test_frame(u"Main");
    HWND first = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
    // The first child is the one created first, although a sibling followed and neither has
    // WS_VISIBLE.
    EXPECT_EQ(GetWindow(frame, GW_CHILD), first);

    HWND owned = CreateWindowExW(0, test_class(), u"Owned", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, frame, nullptr,
                                 nullptr, nullptr);
    HWND unrelated = make_test_frame(u"Unrelated");
    // Showing a new top-level window brings it to the front, ahead of the owned one made just
    // before.
    EXPECT_EQ(GetForegroundWindow(), unrelated);

    ASSERT_TRUE(SetForegroundWindow(frame));
    EXPECT_EQ(GetForegroundWindow(), frame);
    EXPECT_EQ(platform_testing::navigation_bar_title(), u"Main");

    // Puts another window in front again, so the next call has something to change.
    SetForegroundWindow(unrelated);
    // The lowest bit brings the owned window along, in front of its owner.
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(frame) | 1));
    EXPECT_EQ(GetForegroundWindow(), owned);
    // This window was not made by make_test_frame, so the list used in teardown does not hold it.
    DestroyWindow(owned);
}

TEST_F(Windows, UserDataAndSubclassingChain)
{
    HWND frame = make_test_frame();
    SetWindowLongW(frame, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongW(frame, GWL_USERDATA), 1234);

    // A lambda converts to a WNDPROC only if it captures nothing, so what it shares with the test
    // has to be static.
    static WNDPROC previous = nullptr;
    static int seen = 0;
    // Statics outlive the test body, so the count starts afresh if the test is repeated in one
    // process.
    seen = 0;
    WNDPROC subclass = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_USER + 1) {
            ++seen;
            return 77;
        }
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    // SetWindowLongW returns the procedure it replaces. The subclass forwards through previous, so
    // this must be stored before any message other than WM_USER + 1 arrives.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(frame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SendMessageW(frame, WM_USER + 1, 0, 0), 77);
    EXPECT_EQ(seen, 1);
    clear_received();
    SendMessageW(frame, WM_USER + 2, 5, 6);
    ASSERT_EQ(received_of(WM_USER + 2).size(), 1u);  // passed on to the class procedure
}

TEST_F(Windows, PostedMessagesArriveInOrderAfterSentOnes)
{
    HWND frame = make_test_frame();
    // Drops the creation messages, so that the indexes below count from the first message sent
    // here.
    clear_received();
    PostMessageW(frame, WM_USER + 10, 1, 0);
    PostMessageW(frame, WM_USER + 11, 2, 0);
    SendMessageW(frame, WM_USER + 12, 3, 0);
    // SendMessageW calls the procedure before it returns, while the two posted messages still wait
    // in the queue. The final order is therefore +12, +10, +11.
    ASSERT_EQ(received().size(), 1u);
    MSG message{};
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    DispatchMessageW(&message);
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    TranslateMessage(&message);
    DispatchMessageW(&message);
    ASSERT_EQ(received().size(), 3u);
    EXPECT_EQ(received()[1].message, WM_USER + 10u);
    EXPECT_EQ(received()[2].message, WM_USER + 11u);

    PostQuitMessage(7);
    // GetMessageW returns zero for WM_QUIT, which is what ends a message loop; the exit code
    // travels in wParam.
    EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(Windows, WindowDestroyedInsideItsOwnMessage)
{
    HWND frame = make_test_frame();
    static WNDPROC previous = nullptr;
    WNDPROC closing = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_USER + 3) {
            DestroyWindow(window);
            return 1;
        }
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(frame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(closing)));
    // Both messages are posted while the window still exists, so both posts are accepted; handling
    // the first then destroys the target of the second.
    PostMessageW(frame, WM_USER + 3, 0, 0);
    PostMessageW(frame, WM_USER + 4, 0, 0);  // for a window gone by then: skipped
    clear_received();
    platform_testing::run_until_idle();
    EXPECT_FALSE(IsWindow(frame));
    // WM_DESTROY is still recorded because the subclass passes it to the class procedure, even in
    // the middle of handling WM_USER + 3.
    EXPECT_EQ(received_of(WM_DESTROY).size(), 1u);
    EXPECT_TRUE(received_of(WM_USER + 4).empty());
    // Once the handle is dead, posting to it fails at once and nothing is queued.
    EXPECT_FALSE(PostMessageW(frame, WM_USER, 0, 0));
}

TEST_F(Windows, CursorsAndEnabling)
{
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(wait, arrow);
    // SetCursor returns the cursor it replaces, so this call sets the known value that the next
    // one must hand back.
    SetCursor(wait);
    EXPECT_EQ(SetCursor(arrow), wait);

    HWND frame = make_test_frame();
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame, nullptr, nullptr, nullptr);
    // The result tells whether the window was disabled before the call, not whether the call
    // worked: FALSE for the enabled control here, TRUE when it is enabled again below.
    EXPECT_FALSE(EnableWindow(edit, FALSE));
    EXPECT_FALSE(platform_testing::is_enabled(edit));
    EXPECT_TRUE(EnableWindow(edit, TRUE));
    EXPECT_TRUE(platform_testing::is_enabled(edit));
}

}  // namespace
