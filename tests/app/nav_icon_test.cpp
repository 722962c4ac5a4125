// The navigation-bar icon: placed, moved and removed by apply_settings, and
// what a tap on it does with the viewers, quick paste and the main window.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "navigation_icon_widget.h"
#include "program_fixture.h"

#include "app/nav_bar_icon.h"
#include "app/settings_snapshot.h"
#include "platform/base/wide_string.h"
#include "platform/user/windows.h"
#include "viewer_window.h"

namespace {

using platform_testing::shown_notifications;

// A window of some other program, in front of everything else.
HWND other_program()
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &DefWindowProcW;
    window_class.lpszClassName = u"OtherProgram_";
    RegisterClassW(&window_class);
    return CreateWindowExW(0, u"OtherProgram_", u"Other program", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// A press and, while the gesture recogniser follows it, the release.
void tap(QWidget* widget)
{
    // The release is scheduled before the press goes out, because a loop may run inside the
    // handling of the press: a release sent afterwards would not reach that loop. The point (8, 8)
    // is the middle of the 16 x 16 icon.
    QTimer::singleShot(5, [widget] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); });
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    platform_testing::run_until_idle();
}

class NavIconTest : public ProgramTest {
protected:
    void SetUp() override
    {
        // Far longer than the 5 ms for which tap holds the button, so that a slow run does not
        // turn a tap into a hold.
        platform_testing::set_hold_duration(5000);
        register_slot(0, u"Fruit", fruit_path);
    }
    void set_options(int enabled, int position)
    {
        change_settings([&](Settings& settings) {
            settings.record.nav_icon_enabled = enabled;
            settings.record.icon_position = position;
        });
    }
};

TEST_F(NavIconTest, TheDefaultIconSitsOnTheNavigationBarAt135By6)
{
    ASSERT_EQ(start(), 1);
    HWND icon = frame->nav_icon.window;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(GetParent(icon), FindWindowW(u"HHTAskBar", nullptr));
    RECT place{};
    GetWindowRect(icon, &place);
    EXPECT_EQ(place.left, 135);
    EXPECT_EQ(place.top, 6);
    EXPECT_EQ(place.right - place.left, 16);
    EXPECT_EQ(place.bottom - place.top, 16);
    EXPECT_EQ(GetWindowLongW(icon, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | SS_BITMAP), WS_CHILD | WS_VISIBLE | SS_BITMAP);
    EXPECT_NE(SendMessageW(icon, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // The static control has had its procedure replaced, and the frame's address in its user data
    // lets that procedure get from the bare window handle back to the program.
    EXPECT_EQ(GetWindowLongW(icon, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&nav_icon_procedure));
    EXPECT_EQ(GetWindowLongW(icon, GWL_USERDATA), reinterpret_cast<LONG_PTR>(frame.get()));
    EXPECT_NE(icon_widget(), nullptr);
}

// The rows run in order on one frame, and each begins with what the row before left. The second
// repeats the first one's settings and must still get a new window; the fourth and sixth begin
// without an icon; 2 and -1 count as off, just as 0 does.
TEST_F(NavIconTest, EveryApplyReplacesTheIconAtTheLatestPositionAndOnlyOneCountsAsOn)
{
    ASSERT_EQ(start(), 1);
    struct Case {
        int enabled;
        int position;
        bool shown;
    };
    const Case cases[] = {{1, 60, true},  {1, 60, true},   {0, 60, false},
                          {1, 200, true}, {2, 100, false}, {-1, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " at " << c.position);
        HWND before = frame->nav_icon.window;
        set_options(c.enabled, c.position);
        apply_settings(*frame);
        run();
        if (before != nullptr) {
            EXPECT_FALSE(IsWindow(before)) << "the previous icon is gone";
        }
        if (!c.shown) {
            EXPECT_EQ(frame->nav_icon.window, nullptr);
            EXPECT_EQ(icon_widget(), nullptr);
            continue;
        }
        ASSERT_NE(frame->nav_icon.window, nullptr);
        EXPECT_NE(frame->nav_icon.window, before);
        RECT place{};
        GetWindowRect(frame->nav_icon.window, &place);
        EXPECT_EQ(place.left, c.position);
        EXPECT_EQ(place.top, 6);
        ASSERT_NE(icon_widget(), nullptr);
        EXPECT_EQ(icon_widget()->x(), c.position);
    }
}

TEST_F(NavIconTest, TwoQuickTapsAreTwoTaps)
{
    ASSERT_EQ(start(), 1);
    // The range 4 to 7 selects "dog" in "the dog barks"; its end is not included.
    HWND viewer = make_viewer(ViewerKind::zentor, u"the dog barks", 4, 7);
    ASSERT_NE(viewer, nullptr);
    QLabel* icon = icon_widget();
    ASSERT_NE(icon, nullptr);
    // As the desktop delivers them: press, release, then the second press
    // as a double click, and its release.
    tap(icon);
    QTimer::singleShot(5, [icon] { QTest::mouseRelease(icon, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); });
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(8, 8), icon->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &second);
    run();
    // The viewer counts the requests in its title, so finding it under the title for 2 proves that
    // both taps asked it. A second press swallowed as part of a double click would leave the count
    // at 1.
    EXPECT_EQ(FindWindowW(u"Zentor_", viewer_title(ViewerKind::zentor, 2).c_str()), viewer);
    DestroyWindow(viewer);
}

// What a tap does: the clipboard holds "cat"; a viewer, where there is one,
// shows "dog" selected; quick check is on, so a paste shows a bubble.
struct TapCase {
    const char* name;
    // An int and not a bool, since one row stores 2 to show that only 1 switches the support on.
    int viewer_support;
    int quick_paste;
    enum { none, zentor_in_front, marvik_in_front, zentor_behind } viewer;
    const char16_t* bubble_entry;  // null: nothing pasted
    bool viewer_asked;
};

class TapTest : public NavIconTest, public testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, AsksOnlyAViewerInFrontAndPastesOrBringsTheProgramForward)
{
    const TapCase& c = GetParam();
    // Stored before start(), so that the program comes up with these settings and no
    // apply_settings is needed.
    change_settings([&](Settings& settings) {
        settings.record.viewer_support = c.viewer_support;
        settings.record.quick_paste = c.quick_paste;
        settings.record.quick_check = 1;
    });
    ASSERT_EQ(start(), 1);
    put_on_clipboard(main_window(), u"cat");
    HWND viewer = nullptr;
    if (c.viewer != TapCase::none) {
        const ViewerKind kind = c.viewer == TapCase::marvik_in_front ? ViewerKind::marvik : ViewerKind::zentor;
        viewer = make_viewer(kind, u"the dog barks", 4, 7);
        ASSERT_NE(viewer, nullptr);
    }
    if (c.viewer == TapCase::zentor_behind) {
        SetForegroundWindow(other_program());
    }
    // Taken once the viewer and the other program, if the row has them, are in their places; a tap
    // that pastes must leave this same window in front.
    HWND front = GetForegroundWindow();
    run();

    QLabel* icon = icon_widget();
    ASSERT_NE(icon, nullptr);
    tap(icon);

    const auto shown = shown_notifications();
    if (c.bubble_entry == nullptr) {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(GetForegroundWindow(), main_window());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        // The bracket before the entry ties the match to text directly after a tag, so the entry
        // has to begin there and cannot be found in the middle of a longer text.
        EXPECT_NE(shown[0].html.find(std::u16string(u">") + c.bubble_entry), std::u16string::npos)
            << utf16_to_utf8(shown[0].html);
        EXPECT_EQ(GetForegroundWindow(), front) << "the program stays behind";
    }
    if (viewer != nullptr) {
        const ViewerKind kind = c.viewer == TapCase::marvik_in_front ? ViewerKind::marvik : ViewerKind::zentor;
        // Looks the viewer up by its title, which carries the count: asked once gives 1, left
        // alone gives 0, and under the wrong count the search does not return this window.
        EXPECT_EQ(FindWindowW(viewer_class(kind), viewer_title(kind, c.viewer_asked ? 1 : 0).c_str()), viewer);
        DestroyWindow(viewer);
    }
}

constexpr char16_t CAT_ENTRY[] = u"cat\r\na small pet\r <br>";
constexpr char16_t DOG_ENTRY[] = u"dog\r\na loyal pet\r <br>";

// The rows add up to one decision. A viewer in front, with support at 1, is asked to copy and its
// word is pasted whatever quick paste says, so "dog" wins over the "cat" on the clipboard. Failing
// that, quick paste at 1 pastes the clipboard. With neither, nothing is pasted and the main window
// comes forward.
INSTANTIATE_TEST_SUITE_P(
    Table, TapTest,
    testing::Values(TapCase{"zentor_copies_also_without_quick_paste", 1, 0, TapCase::zentor_in_front, DOG_ENTRY, true},
                    TapCase{"zentor_copies_with_quick_paste", 1, 1, TapCase::zentor_in_front, DOG_ENTRY, true},
                    TapCase{"marvik_copies_on_command_2002", 1, 0, TapCase::marvik_in_front, DOG_ENTRY, true},
                    TapCase{"no_viewer_quick_paste_pastes_the_clipboard", 1, 1, TapCase::none, CAT_ENTRY, false},
                    TapCase{"viewer_behind_is_not_asked", 1, 1, TapCase::zentor_behind, CAT_ENTRY, false},
                    TapCase{"viewer_behind_without_quick_paste_brings_the_program_forward", 1, 0,
                            TapCase::zentor_behind, nullptr, false},
                    TapCase{"viewer_support_off_leaves_the_viewer_alone", 0, 1, TapCase::zentor_in_front, CAT_ENTRY,
                            false},
                    TapCase{"both_off_bring_the_program_forward", 0, 0, TapCase::zentor_in_front, nullptr, false},
                    TapCase{"both_off_without_a_viewer", 0, 0, TapCase::none, nullptr, false},
                    TapCase{"viewer_support_2_counts_as_off", 2, 0, TapCase::marvik_in_front, nullptr, false}),
    [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

}  // namespace
