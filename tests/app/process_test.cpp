// kelmo as a process: one instance at a time, and EXIT ends it with code 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "platform/station/foreground_record.h"
#include "platform/station/station.h"
#include "platform/station/window_handle.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "settings/settings.h"
#include "settings/slot_rules.h"
#include "support/temp_folder.h"
#include "support/unix_socket.h"
#include "x_screen.h"

// Starts real kelmo processes and drives them from outside: with messages to their main window,
// with signals, and with pointer and key events from xdotool. The fixture prepares a data folder
// with one dictionary, start_kelmo spawns the program with a changed environment, and the wait
// functions poll until a time limit. What shows on the display is judged through XScreen, by
// window areas and by runs of rows in a known colour. Only one instance stays running, so a test
// has to end its program before an independent start, which would otherwise bring the old one
// forward and exit.
extern char** environ;

namespace {

// Spawns KELMO_PATH with --data-dir first and the caller's arguments after it, in a copy of this
// process's environment with two variables replaced and the settings added. Returns the child's
// pid, which somebody has to wait for, or -1 if the spawn failed.
pid_t start_kelmo(const std::string& data_dir, const std::string& leak_suppressions,
                  std::vector<std::string> arguments = {}, const std::vector<std::string>& settings = {})
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        // The equals sign is part of the comparison so that only these exact names are dropped;
        // QT_QPA_PLATFORMTHEME, for one, stays. Were the old entries kept, the child would get
        // each name twice and might read the wrong one.
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("LSAN_OPTIONS=", 0) != 0)
            environment.push_back(*entry);
    }
    // The main function in process_main.cpp must have set this variable. It keeps the display
    // platform for the children, because QT_QPA_PLATFORM in this process has become offscreen; a
    // null from getenv must not be joined to a string.
    environment.push_back(std::string("QT_QPA_PLATFORM=") + std::getenv("KELMO_TEST_CHILD_PLATFORM"));
    // Under the sanitizers: what desktop libraries keep is not the program's leak.
    environment.push_back("LSAN_OPTIONS=suppressions=" + leak_suppressions);
    environment.insert(environment.end(), settings.begin(), settings.end());
    // Both envp and argv hold pointers into strings owned by other vectors, so those vectors may
    // not grow or change once the pointers are taken. Each list ends with the null pointer that
    // posix_spawn needs.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    arguments.insert(arguments.begin(), {KELMO_PATH, "--data-dir", data_dir});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, KELMO_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// The exit status once the process has ended within the time, else nothing.
std::optional<int> wait_for_exit(pid_t pid, int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // WNOHANG makes this a look and not a wait. A normal exit gives its own code and death by
        // a signal gives 128 plus the signal's number, so SIGKILL reads as 137. Success also reaps
        // the child, so its status can be fetched only once.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        platform_testing::run_for(20);
    }
    return std::nullopt;
}

HWND wait_for_main_window(int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (HWND found = FindWindowW(u"Kelmo_", u"Kelmo"))
            return found;
        platform_testing::run_for(20);
    }
    return nullptr;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What the program leaves of itself in the station: its socket and records.
std::vector<std::string> station_traces(pid_t pid)
{
    // The file names come from the pid: for 4711 they are 4711.sock and 4711.windows. The
    // foreground record has no pid in its name and counts only when the window handle in it
    // belongs to this process.
    std::string folder = station_folder_path();
    std::vector<std::string> traces;
    for (std::string name : {std::to_string(pid) + ".sock", std::to_string(pid) + ".windows"})
        if (exists(folder + "/" + name))
            traces.push_back(name);
    if (window_handle_process(read_foreground_record(folder)) == pid)
        traces.push_back("foreground");
    return traces;
}

bool wait_until(const std::function<bool()>& condition, int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        platform_testing::run_for(50);
    }
    // A last look after the time is up, so that a condition that came true during the final 50 ms
    // still counts and a limit of 0 still asks once.
    return condition();
}

// Runs xdotool with these arguments: real pointer and key events on the display.
bool xdotool(std::vector<std::string> arguments)
{
    // The tool's own name becomes argv[0]. Waiting for it to end means that the whole chain of
    // commands has been sent before the caller goes on; what the program makes of them still has
    // to be polled for.
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where a device pixel is on the display, for a device screen shown in `area`.
std::vector<std::string> at_device(const XScreen::Area& area, int x, int y)
{
    // The device screen is 240 pixels wide, so an area 480 wide gives scale 2, and device pixel
    // (60, 38) lands 120 to the right of the area's corner and 76 below it. The lower bound of 1
    // keeps a narrower area from putting every point on the corner.
    const int scale = std::max(1, area.width / 240);
    return {"mousemove", std::to_string(area.x + x * scale), std::to_string(area.y + y * scale)};
}

std::vector<std::string> operator+(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The selection's colour in the result view.
constexpr std::uint32_t HIGHLIGHT = 0x308CC6;

// The navigation bar's blue, which a message box's title strip shares.
constexpr std::uint32_t TITLE_BLUE = 0x103C8C;

class ProcessTest : public ::testing::Test {
protected:
    ProcessTest()
    {
        // A registered demo dictionary: start-up then shows no box.
        std::string saved = install_folder();
        // The install folder is global to this process, and Settings saves into it. It is
        // therefore pointed at the test's folder for the save and put back afterwards; the
        // children are given the folder through --data-dir instead.
        set_install_folder(data.path());
        {
            // A copy: the running program holds its dictionary without sharing.
            std::string copy = data.file("demo-pdic5.dic");
            std::filesystem::copy_file(KELMO_DEMO_DIR "/demo-pdic5.dic", copy);
            Settings settings;
            settings.set_slot(make_slot(u"Demo", utf8_to_utf16(copy).c_str(), 2, 2, 0), 0);
            settings.save();
        }
        set_install_folder(saved);
        suppressions = data.write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
    }
    ~ProcessTest() override
    {
        for (pid_t pid : started)
            if (!wait_for_exit(pid, 0)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }
    pid_t start() { return start_in(data.path()); }
    // Starts one and waits for its main window; nullptr if none came.
    HWND start_main_window(pid_t& pid)
    {
        pid = start();
        return pid > 0 ? wait_for_main_window(15000) : nullptr;
    }
    pid_t start_in(const std::string& data_dir, const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& settings = {})
    {
        pid_t pid = start_kelmo(data_dir, suppressions, arguments, settings);
        // Only real pids are kept: the destructor passes them to kill, where -1 would mean every
        // process that this one may signal.
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }

    TempFolder data;
    std::string suppressions;
    std::vector<pid_t> started;
};

TEST_F(ProcessTest, ASecondStartBringsTheFirstForwardAndEndsWithCodeZero)
{
    pid_t first = start();
    ASSERT_GT(first, 0);
    HWND window = wait_for_main_window(15000);
    ASSERT_NE(window, nullptr);

    pid_t second = start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_for_exit(second, 15000), std::optional<int>(0));
    EXPECT_EQ(wait_for_exit(first, 0), std::nullopt) << "the first instance is still running";
    EXPECT_EQ(FindWindowW(u"Kelmo_", u"Kelmo"), window);
    EXPECT_EQ(GetForegroundWindow(), window);

    // Posted and not sent, so that this process does not wait for an answer from a program that is
    // about to end.
    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(first, 15000), std::optional<int>(0));
}

TEST_F(ProcessTest, ExitEndsTheProgramWithCodeZero)
{
    pid_t pid = start();
    ASSERT_GT(pid, 0);
    HWND window = wait_for_main_window(15000);
    ASSERT_NE(window, nullptr);
    // What the FILE menu's EXIT item sends to the main window.
    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0));
    platform_testing::run_for(100);
    EXPECT_EQ(FindWindowW(u"Kelmo_", u"Kelmo"), nullptr);
}

TEST_F(ProcessTest, TerminationSignalsEndTheProgramAsClosingItFromTheDesktopDoes)
{
    // Each round starts a program of its own and expects the window it finds to belong to the new
    // pid, so the one before has to be gone by then.
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t pid;
        HWND window = start_main_window(pid);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window_handle_process(window), pid);
        // Shows that there is something to clean up; without this the empty list after the signal
        // would prove nothing.
        ASSERT_FALSE(station_traces(pid).empty());
        // Puts this program into the foreground record as well, so that the check after the signal
        // covers that trace too.
        SetForegroundWindow(window);

        ::kill(pid, signal_number);
        // Death by the signal itself would read as 143 for SIGTERM, 130 for SIGINT or 129 for
        // SIGHUP; 0 means that the program caught it and left in the normal way.
        EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0)) << strsignal(signal_number);
        EXPECT_EQ(station_traces(pid), std::vector<std::string>{}) << strsignal(signal_number);
        EXPECT_EQ(FindWindowW(u"Kelmo_", u"Kelmo"), nullptr) << strsignal(signal_number);
    }
}

TEST_F(ProcessTest, ATerminationSignalEndsTheProgramWhileAMessageBoxIsOpen)
{
    // Without a Setting.dat, start-up asks for a dictionary in a box.
    XScreen display;
    ASSERT_TRUE(display.connected());
    TempFolder first_run;
    pid_t pid = start_in(first_run.path());
    ASSERT_GT(pid, 0);
    // Two runs of blue rows: the navigation bar, and below it the box's title.
    ASSERT_TRUE(wait_until([&display] { return display.rows_showing(TITLE_BLUE, 40).size() >= 2; }, 15000));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0));
    EXPECT_EQ(station_traces(pid), std::vector<std::string>{});
    EXPECT_TRUE(wait_until([&display] { return display.rows_showing(TITLE_BLUE, 40).empty(); }, 5000))
        << "the box outlived its program";
}

// A stopped process still exists but answers nothing, so the second one has to decide without a
// reply, within the 15 seconds of the wait, and still give way.
TEST_F(ProcessTest, AStoppedInstanceStillKeepsASecondOneFromRunning)
{
    pid_t first;
    HWND window = start_main_window(first);
    ASSERT_NE(window, nullptr);

    ::kill(first, SIGSTOP);  // Ctrl+Z
    auto began = std::chrono::steady_clock::now();
    pid_t second = start();
    ASSERT_GT(second, 0);
    std::optional<int> second_exit = wait_for_exit(second, 15000);
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    ::kill(first, SIGCONT);
    EXPECT_EQ(second_exit, std::optional<int>(0));
    std::printf("second start with the first one stopped: %lld ms\n", static_cast<long long>(spent.count()));
    EXPECT_EQ(wait_for_exit(first, 0), std::nullopt) << "the first instance is still running";
    EXPECT_EQ(GetForegroundWindow(), window);

    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(first, 15000), std::optional<int>(0));
}

TEST_F(ProcessTest, IdleConnectionsDoNotLetASecondInstanceRun)
{
    pid_t first;
    HWND window = start_main_window(first);
    ASSERT_NE(window, nullptr);
    // A hundred connections that send nothing. They stay open until the first program has ended,
    // so both the second start and the message after it have to get through beside them.
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i)
        if (int fd = connect_unix_socket(station_folder_path() + "/" + std::to_string(first) + ".sock"); fd >= 0)
            idle.push_back(fd);
    EXPECT_EQ(idle.size(), 100u);

    pid_t second = start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_for_exit(second, 15000), std::optional<int>(0));
    // The first still answers what is sent to it.
    EXPECT_EQ(SendMessageW(window, WM_COMMAND, 2001, 0), 0);
    EXPECT_EQ(wait_for_exit(first, 15000), std::optional<int>(0));
    for (int fd : idle)
        ::close(fd);
}

TEST_F(ProcessTest, ASecondStartBringsTheFirstsMessageBoxForwardWithIt)
{
    XScreen display;
    ASSERT_TRUE(display.connected());
    // No settings yet: the first start shows "Please install and setup dictionary."
    TempFolder fresh;
    pid_t first = start_in(fresh.path());
    ASSERT_GT(first, 0);
    HWND window = wait_for_main_window(15000);
    ASSERT_NE(window, nullptr);
    // Two runs of blue rows: the navigation bar, and below it the box's title.
    auto box_in_front = [&display] { return display.rows_showing(TITLE_BLUE, 40).size() >= 2; };
    ASSERT_TRUE(wait_until(box_in_front, 15000));

    // Another program's window goes over it.
    display.cover();
    // Waits until no blue is left to see; otherwise the last check on the box could pass on the
    // picture from before the cover.
    ASSERT_TRUE(wait_until([&display] { return display.rows_showing(TITLE_BLUE, 40).empty(); }, 5000));

    pid_t second = start_in(fresh.path());
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_for_exit(second, 15000), std::optional<int>(0));
    EXPECT_TRUE(wait_until(box_in_front, 5000)) << "the box is not in front";

    // EXIT, dispatched by the box's loop, ends the program.
    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(first, 15000), std::optional<int>(0));
}

TEST_F(ProcessTest, TheFileDialogOfAddFitsTheDesktopAndComesForwardWithTheProgram)
{
    XScreen display;
    ASSERT_TRUE(display.connected());
    pid_t first = start();
    ASSERT_GT(first, 0);
    HWND window = wait_for_main_window(15000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until([&display] { return !display.windows().empty(); }, 5000));
    const std::size_t before = display.windows().size();

    PostMessageW(window, WM_COMMAND, 2008, 0);  // DICT > Add
    ASSERT_TRUE(wait_until([&] { return display.windows().size() > before; }, 15000));
    // The last entry is taken as the window in front. The checks below rely on that order, both to
    // find the dialog and to tell whether it came back over the cover.
    const XScreen::Area dialog = display.windows().back();
    EXPECT_GE(dialog.x, 0);
    EXPECT_GE(dialog.y, 0);
    EXPECT_LE(dialog.x + dialog.width, display.width());
    EXPECT_LE(dialog.y + dialog.height, display.height());

    display.cover();
    ASSERT_TRUE(wait_until([&display, &dialog] { return display.windows().back().window != dialog.window; }, 5000));
    pid_t second = start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(wait_for_exit(second, 15000), std::optional<int>(0));
    EXPECT_TRUE(wait_until([&display, &dialog] { return display.windows().back().window == dialog.window; }, 5000))
        << "the file dialog is not in front";

    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(first, 15000), std::optional<int>(0));
}

TEST_F(ProcessTest, WithARealStylusTheTapAfterAHoldMenuSearchesAndADragSelects)
{
    XScreen display;
    ASSERT_TRUE(display.connected());
    // Asking for the version sends no events and fails when the tool cannot be started, so a
    // machine without it skips the test and does not fail it.
    if (!xdotool({"version"}))
        GTEST_SKIP() << "xdotool is not installed";
    pid_t pid = start();
    ASSERT_GT(pid, 0);
    HWND window = wait_for_main_window(15000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until([&display] { return !display.windows().empty(); }, 5000));
    const XScreen::Area screen = display.windows().back();

    // Type a word, hold the search box until its menu opens, let go, Escape.
    ASSERT_TRUE(xdotool(at_device(screen, 60, 38) + std::vector<std::string>{"click", "1", "type", "apple"}));
    // (Apart from the tap by more than a double click's time.)
    ASSERT_TRUE(
        xdotool(at_device(screen, 60, 38) + std::vector<std::string>{"sleep", "0.6", "mousedown", "1", "sleep", "0.8",
                                                                     "mouseup", "1", "sleep", "0.2", "key", "Escape"}));
    // No highlight may be left before the tap on Search, so that the one awaited next can only
    // come from that search.
    ASSERT_TRUE(wait_until([&display] { return display.rows_showing(HIGHLIGHT, 20).empty(); }, 5000));
    // One tap on Search.
    ASSERT_TRUE(xdotool(at_device(screen, 205, 38) + std::vector<std::string>{"click", "1"}));
    EXPECT_TRUE(wait_until([&display] { return !display.rows_showing(HIGHLIGHT, 20).empty(); }, 5000))
        << "the tap on Search did not search";

    // A drag from the top of the result view selects from where it began.
    const int scale = std::max(1, screen.width / 240);
    ASSERT_TRUE(xdotool(at_device(screen, 4, 58) + std::vector<std::string>{"mousedown", "1"} +
                        at_device(screen, 40, 62) + at_device(screen, 120, 90) + at_device(screen, 160, 96) +
                        std::vector<std::string>{"mouseup", "1"}));
    auto selection_starts_at_the_press = [&] {
        auto runs = display.rows_showing(HIGHLIGHT, 20);
        // The topmost highlighted run has to begin within 10 device pixels of the press at row 58.
        // At scale 2 that is 116 display rows below the screen's top, give or take 20.
        return !runs.empty() && std::abs(runs.front().first - (screen.y + 58 * scale)) <= 10 * scale;
    };
    EXPECT_TRUE(wait_until(selection_starts_at_the_press, 5000)) << "the drag selected nothing";

    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0));
}

TEST_F(ProcessTest, AnyKeyAtTheFirstBoxLeavesItUpAndOnlyEnterAnswersIt)
{
    XScreen display;
    ASSERT_TRUE(display.connected());
    if (!xdotool({"version"}))
        GTEST_SKIP() << "xdotool is not installed";
    // No settings yet: the first start shows "Please install and setup dictionary."
    TempFolder fresh;
    pid_t pid = start_in(fresh.path());
    ASSERT_GT(pid, 0);
    // The box adds a second blue run to the navigation bar's. Once it is answered the bar's run
    // stays, which is why box_gone below asks for exactly one and not for none.
    auto box_shown = [&display] { return display.rows_showing(TITLE_BLUE, 40).size() >= 2; };
    ASSERT_TRUE(wait_until(box_shown, 15000));

    // Real key presses from the keyboard's corners, with and without modifiers.
    ASSERT_TRUE(xdotool({"key", "--delay", "20", "a", "n", "Y", "7", "period", "F1", "Tab", "BackSpace", "Delete",
                         "Home", "shift+a", "ctrl+c", "alt+x", "Insert", "F12"}));
    // Gives the program time to act on the keys. The box is up before they are handled, so looking
    // at once would prove nothing.
    platform_testing::run_for(300);
    EXPECT_EQ(wait_for_exit(pid, 0), std::nullopt) << "a key ended the program";
    EXPECT_TRUE(box_shown()) << "a key other than Enter, Escape or Space answered the box";

    ASSERT_TRUE(xdotool({"key", "Return"}));
    auto box_gone = [&display] { return display.rows_showing(TITLE_BLUE, 40).size() == 1; };
    EXPECT_TRUE(wait_until(box_gone, 5000)) << "Enter did not answer the box";
    // The keyboard is back in the search box: a word and Enter search, and
    // without a dictionary that is a box again.
    ASSERT_TRUE(xdotool({"type", "apple"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(wait_until(box_shown, 5000)) << "Enter in the search box did not search";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(wait_until(box_gone, 5000));
    HWND window = wait_for_main_window(5000);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, 2001, 0);
    EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0));
}

// The user's own QT_SCALE_FACTOR and --scale multiply; on this 700-row
// screen the default scale is 1 (320 rows, near a third of it).
TEST_F(ProcessTest, TheDeviceScreensScaleIsTheUsersFactorTimesTheScaleOption)
{
    XScreen display;
    ASSERT_TRUE(display.connected());
    // Children get a copy of this environment, so a factor set by whoever runs the tests would
    // multiply the width in the rows that set none, such as the first, which expects 240.
    unsetenv("QT_SCALE_FACTOR");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> settings;
        int width;
    };
    // With a default scale of 1, the width is 240 times the --scale value times the factor: the
    // last row gives 240 * 2 * 1.5 = 720.
    const Case cases[] = {
        {{}, {}, 240},
        {{}, {"QT_SCALE_FACTOR=2"}, 480},
        {{"--scale", "2"}, {}, 480},
        {{"--scale=2"}, {"QT_SCALE_FACTOR=1.5"}, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.arguments.size()) + " arguments, " + std::to_string(c.settings.size()) +
                     " settings");
        pid_t pid = start_in(data.path(), c.arguments, c.settings);
        ASSERT_GT(pid, 0);
        HWND window = wait_for_main_window(15000);
        ASSERT_NE(window, nullptr);
        int width = 0;
        EXPECT_TRUE(wait_until(
            [&] {
                // The device screen is told from other windows by its shape of 3 to 4: 240 by 320
                // gives 960 on both sides. The shape is the same at each scale, so a screen of the
                // wrong size is still found and its width printed.
                for (const XScreen::Area& area : display.windows())
                    if (area.height * 3 == area.width * 4)
                        width = area.width;
                return width == c.width;
            },
            5000))
            << width;
        PostMessageW(window, WM_COMMAND, 2001, 0);
        EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(0));
    }
}

TEST_F(ProcessTest, VersionHelpAndStrangeArgumentsAreAnsweredWithoutAWindow)
{
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
    };
    // The valid --data-dir that start_in puts in front does not help the rows with an unknown
    // option, a bare word or a scale of 0: they end with 2, while version and help end with 0.
    const Case cases[] = {
        {{"--version"}, 0}, {{"-V"}, 0}, {{"--help"}, 0}, {{"--bogus"}, 2}, {{"apple"}, 2}, {{"--scale", "0"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        pid_t pid = start_in(data.path(), c.arguments);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(wait_for_exit(pid, 15000), std::optional<int>(c.exit_code));
    }
    EXPECT_EQ(FindWindowW(u"Kelmo_", u"Kelmo"), nullptr);
}

}  // namespace
