// The quick lookup across processes on one X display: a Zentor or Marvik
// viewer program in front with its selection, a click on the icon of the
// device screen's navigation bar (real pointer events), and the program
// searching the viewer's word or showing it in the bubble while the viewer
// stays in front. Also the desktop's counterpart: a click on the tray icon
// takes the primary selection of another program, which keeps the focus.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>
#include <functional>

#include "navigation_icon_widget.h"
#include "program_fixture.h"

#include "platform/base/wide_string.h"
#include "platform/user/windows.h"
#include "support/child_process.h"
#include "support/wait_for.h"

namespace {

using platform_testing::control_text;
using platform_testing::shown_notifications;

// Runs a shell command and waits for it to end. Trailing newlines and spaces are removed so that
// the result can be compared with a pid directly. The exit status is not looked at, and a command
// that cannot be started gives an empty string.
std::string output_of(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// Recognises the device screen by its size of 240 by 320 among the visible top-level windows; null
// when there is none.
QWidget* device_screen_widget()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->size() == QSize(240, 320))
            return widget;
    return nullptr;
}

class QuickProcessTest : public ProgramTest {
protected:
    void start_program(int quick_check, int quick_paste = 1)
    {
        // The slot and the settings are written before start(), so the program comes up with them.
        register_slot(0, u"Fruit", fruit_path);
        change_settings([&](Settings& settings) {
            settings.record.quick_check = quick_check;
            settings.record.quick_paste = quick_paste;
        });
        ASSERT_EQ(start(), 1);
        QWidget* screen = device_screen_widget();
        ASSERT_NE(screen, nullptr);
        // At the corner, the screen lies clear of the viewer's window at x 560 and of the
        // pointer's resting place at 1000,700.
        screen->move(0, 0);
        run();
        // "cat" differs from the viewer's "dog" and from the "bat" of the selection owner, so the
        // entry shown tells which source the word came from.
        put_on_clipboard(main_window(), u"cat");
    }

    // A viewer program showing "the dog barks" with "dog" selected (or the
    // text and selection given), in front, its desktop window beside the
    // device screen.
    HWND start_viewer(const char* program, LPCWSTR viewer_class,
                      std::vector<std::string> text_and_selection = {"the dog barks", "4", "7"})
    {
        viewers.push_back(std::make_unique<ChildProcess>(program, std::move(text_and_selection)));
        HWND viewer = nullptr;
        EXPECT_TRUE(wait_for([&] {
            viewer = FindWindowW(viewer_class, nullptr);
            return viewer != nullptr && GetForegroundWindow() == viewer;
        }));
        const std::string pid = std::to_string(viewers.back()->pid());
        std::string window;
        EXPECT_TRUE(
            wait_for([&] { return !(window = output_of("xdotool search --onlyvisible --pid " + pid)).empty(); }));
        viewer_windows.push_back(window.substr(0, window.find('\n')));
        output_of("xdotool windowmove " + viewer_windows.back() + " " + std::to_string(800 + 100 * viewers.size()) +
                  " 0");
        EXPECT_TRUE(wait_for([&] { return output_of("xdotool getwindowfocus getwindowpid 2>/dev/null") == pid; }))
            << "the viewer has the keyboard focus";
        return viewer;
    }

    // Real pointer events at the icon: moved there, pressed, released; then
    // away, so that the next click's move is a real one (--sync waits for it).
    void click_icon()
    {
        QLabel* icon = icon_widget();
        ASSERT_NE(icon, nullptr);
        // Qt gives device-independent coordinates while xdotool counts real pixels: at a ratio of
        // 2, a point at 100,8 becomes 200,16.
        const QPoint middle = icon->mapToGlobal(QPoint(8, 8)) * icon->devicePixelRatioF();
        output_of("xdotool mousemove --sync " + std::to_string(middle.x()) + " " + std::to_string(middle.y()) +
                  " click 1 mousemove 1000 700");
    }

    std::vector<std::unique_ptr<ChildProcess>> viewers;
    std::vector<std::string> viewer_windows;  // their X windows, as xdotool names them
};

struct ViewerProgram {
    const char* name;
    const char* path;
    LPCWSTR window_class;
    // The title the viewer's window carries after it has been asked once. Finding a window by
    // class and this title proves the request; finding none proves that it was not asked.
    const char16_t* asked_title;
};

class ViewerProcessTest : public QuickProcessTest, public testing::WithParamInterface<ViewerProgram> {};

TEST_P(ViewerProcessTest, WithQuickCheckTheBubbleShowsTheViewersWordAndTheViewerStaysInFront)
{
    // The program starts before the viewer, so that the viewer ends up in front.
    start_program(1);
    HWND viewer = start_viewer(GetParam().path, GetParam().window_class);
    ASSERT_NE(viewer, nullptr);
    click_icon();
    ASSERT_TRUE(wait_for([] { return !shown_notifications().empty(); }));
    // The closing bracket of the font tag and the template's " <br>" frame the body, so the entry
    // is matched whole without fixing the face or the size.
    EXPECT_NE(shown_notifications()[0].html.find(u">dog\r\na loyal pet\r <br>"), std::u16string::npos)
        << utf16_to_utf8(shown_notifications()[0].html);
    EXPECT_EQ(GetForegroundWindow(), viewer);
    // The count in the title must be exactly 1, so a second request from the same click would fail
    // here.
    EXPECT_EQ(FindWindowW(GetParam().window_class, GetParam().asked_title), viewer);
    EXPECT_EQ(control_text(search_box()), u"");
    // Lets events still waiting be handled first, since one of them could yet move the focus.
    run();
    EXPECT_EQ(output_of("xdotool getwindowfocus getwindowpid 2>/dev/null"), std::to_string(viewers.back()->pid()))
        << "the viewer keeps the keyboard focus";
}

TEST_P(ViewerProcessTest, WithoutQuickCheckTheProgramComesForwardAndSearchesTheViewersWord)
{
    start_program(0);
    HWND viewer = start_viewer(GetParam().path, GetParam().window_class);
    ASSERT_NE(viewer, nullptr);
    click_icon();
    // Both conditions are waited for together, as the search text and the change of foreground
    // window need not come at the same moment.
    ASSERT_TRUE(
        wait_for([this] { return control_text(search_box()) == u"dog" && GetForegroundWindow() == main_window(); }));
    run();
    EXPECT_TRUE(selects_entry(result_view(), u"dog"));
    EXPECT_TRUE(shown_notifications().empty());
    EXPECT_EQ(FindWindowW(GetParam().window_class, GetParam().asked_title), viewer);
}

TEST_P(ViewerProcessTest, AViewerBehindAnotherWindowIsNotAsked)
{
    start_program(1);
    HWND viewer = start_viewer(GetParam().path, GetParam().window_class);
    ASSERT_NE(viewer, nullptr);
    // The viewer keeps running with its selection but is no longer in front, which is the only
    // difference from the quick check test above.
    SetForegroundWindow(main_window());
    ASSERT_TRUE(wait_for([this] { return GetForegroundWindow() == main_window(); }));
    click_icon();
    ASSERT_TRUE(wait_for([] { return !shown_notifications().empty(); }));
    EXPECT_NE(shown_notifications()[0].html.find(u">cat\r\na small pet\r <br>"), std::u16string::npos)
        << "the clipboard as it was";
    // Shows that the viewer's window still exists; without this, the missing title below would
    // prove nothing.
    EXPECT_NE(FindWindowW(GetParam().window_class, nullptr), nullptr);
    EXPECT_EQ(FindWindowW(GetParam().window_class, GetParam().asked_title), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Viewers, ViewerProcessTest,
                         testing::Values(ViewerProgram{"zentor", ZENTOR_VIEWER, u"Zentor_", u"Zentor viewer asked 1"},
                                         ViewerProgram{"marvik", MARVIK_VIEWER, u"Marvik_", u"Marvik viewer asked 1"}),
                         [](const testing::TestParamInfo<ViewerProgram>& info) {
                             // The name becomes the ending of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Under a window manager the viewer asked is the one the user was last in
// (the manager's active window), not the one started last. ctest runs this
// under openbox; without a window manager it has nothing to show.
TEST_F(QuickProcessTest, UnderAWindowManagerTheViewerAskedIsTheOneTheUserWasLastIn)
{
    if (output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos)
        GTEST_SKIP() << "no window manager";
    start_program(1);
    HWND dog_viewer = start_viewer(ZENTOR_VIEWER, u"Zentor_");
    ASSERT_NE(dog_viewer, nullptr);
    HWND bat_viewer = start_viewer(MARVIK_VIEWER, u"Marvik_", {"a bat flew", "2", "5"});
    ASSERT_NE(bat_viewer, nullptr);
    // The user goes back to the first viewer, as a click on it would.
    output_of("xdotool windowactivate --sync " + viewer_windows.front());
    ASSERT_TRUE(wait_for([&] { return GetForegroundWindow() == dog_viewer; }))
        << "the station's foreground stayed with the viewer started last";
    // A hand rests on the icon a moment before it clicks: long enough for
    // the device screen to say it takes no focus, which the manager heeds.
    QLabel* icon = icon_widget();
    ASSERT_NE(icon, nullptr);
    const QPoint middle = icon->mapToGlobal(QPoint(8, 8)) * icon->devicePixelRatioF();
    output_of("xdotool mousemove --sync " + std::to_string(middle.x()) + " " + std::to_string(middle.y()));
    const std::string screen = std::to_string(device_screen_widget()->winId());
    ASSERT_TRUE(wait_for([&] {
        return output_of("xprop -id " + screen + " WM_HINTS").find("input focus: False") != std::string::npos;
    }));
    output_of("xdotool click 1 mousemove 1000 700");
    ASSERT_TRUE(wait_for([] { return !shown_notifications().empty(); }));
    EXPECT_NE(shown_notifications()[0].html.find(u">dog\r\na loyal pet\r <br>"), std::u16string::npos)
        << utf16_to_utf8(shown_notifications()[0].html);
    EXPECT_EQ(GetForegroundWindow(), dog_viewer);
}

// A desktop's window manager gives the focus to a clicked window unless it
// says that it takes none: over the icon, the device screen says so.
TEST_F(QuickProcessTest, OverTheIconTheDeviceScreenTakesNoFocus)
{
    start_program(1);
    QLabel* icon = icon_widget();
    ASSERT_NE(icon, nullptr);
    const std::string window = std::to_string(device_screen_widget()->winId());
    // Reads the property afresh on each call, so it can be polled and also printed when the wait
    // fails.
    auto accepts_focus = [&] { return output_of("xprop -id " + window + " WM_HINTS"); };
    const QPoint middle = icon->mapToGlobal(QPoint(8, 8)) * icon->devicePixelRatioF();
    output_of("xdotool mousemove --sync " + std::to_string(middle.x()) + " " + std::to_string(middle.y()));
    EXPECT_TRUE(wait_for([&] { return accepts_focus().find("input focus: False") != std::string::npos; }))
        << accepts_focus();
    // Still over the device screen, which lies at 0,0, but off the icon: the window must accept
    // the focus again.
    output_of("xdotool mousemove --sync 100 200");
    EXPECT_TRUE(wait_for([&] { return accepts_focus().find("input focus: True") != std::string::npos; }))
        << accepts_focus();
    // Leaves the pointer away from the icon, so that a later move to it is a real one for --sync
    // to wait on.
    output_of("xdotool mousemove 1000 700");
}

TEST_F(QuickProcessTest, ATrayClickTakesAnotherProgramsSelectionWhichKeepsTheFocus)
{
    start_program(1);
    ChildProcess owner(SELECTION_OWNER, {"bat"});
    const std::string pid = std::to_string(owner.pid());
    ASSERT_TRUE(wait_for([&] { return output_of("xdotool getwindowfocus getwindowpid 2>/dev/null") == pid; }));
    // The X server names the new owner of the focus before this process need have heard of it, so
    // Qt's own view is waited for too.
    ASSERT_TRUE(wait_for([] { return QApplication::focusWindow() == nullptr; }));
    platform_testing::click_tray_icon();
    ASSERT_TRUE(wait_for([] { return !shown_notifications().empty(); }));
    // "bat" comes from the other program's selection; the clipboard holds "cat".
    EXPECT_NE(shown_notifications()[0].html.find(u">bat\r\na flying animal\r\na stick for hitting a ball\r <br>"),
              std::u16string::npos)
        << utf16_to_utf8(shown_notifications()[0].html);
    run();
    EXPECT_EQ(output_of("xdotool getwindowfocus getwindowpid 2>/dev/null"), pid) << "the other program keeps the focus";
    EXPECT_EQ(QApplication::focusWindow(), nullptr);
}

TEST_F(QuickProcessTest, WithViewerSupportOffATrayClickLeavesTheSelectionAlone)
{
    // Set before start_program(), which writes only its own two fields and so leaves this one as
    // it is.
    change_settings([](Settings& settings) { settings.record.viewer_support = 0; });
    start_program(1);
    ChildProcess owner(SELECTION_OWNER, {"bat"});
    const std::string pid = std::to_string(owner.pid());
    ASSERT_TRUE(wait_for([&] { return output_of("xdotool getwindowfocus getwindowpid 2>/dev/null") == pid; }));
    platform_testing::click_tray_icon();
    ASSERT_TRUE(wait_for([] { return !shown_notifications().empty(); }));
    // The clipboard's "cat" is shown although another program holds "bat" selected.
    EXPECT_NE(shown_notifications()[0].html.find(u">cat\r\na small pet\r <br>"), std::u16string::npos);
}

}  // namespace
