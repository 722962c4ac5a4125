// The interactive mode on a real terminal (a pseudo-terminal): Ctrl+C stops
// a running search and gives the prompt back, Ctrl+D leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Reads from the terminal until `wanted` has come after `from` (true) or
// the time is up.
bool read_until(int terminal, std::string& seen, const std::string& wanted, std::size_t from = 0,
                int milliseconds = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (seen.find(wanted, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

TEST(ShellOnATerminal, CtrlCCancelsTheSearchAndCtrlDLeaves)
{
    TempFolder folder;
    // Enough entries that their text outgrows what the terminal holds.
    std::string words;
    for (int i = 0; i < 5000; ++i)
        words += "word" + std::to_string(100000 + i) + "\tan entry with some text in it, number " + std::to_string(i) +
                 ", to fill the terminal's buffer\n";
    const std::string dictionary = folder.file("many.dic");
    ASSERT_EQ(run_tool({"build", "--quiet", folder.write("words.tsv", words), dictionary}).status, 0);

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string side = ::ptsname(terminal);
    ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", folder.file("state"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The terminal becomes the child's own, so Ctrl+C reaches it.
        ::setsid();
        const int own = ::open(side.c_str(), O_RDWR);
        ::dup2(own, 0);
        ::dup2(own, 1);
        ::dup2(own, 2);
        ::execl(KELMO_DICT_PATH, KELMO_DICT_PATH, "shell", dictionary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    ASSERT_TRUE(read_until(terminal, seen, "kelmo> ")) << seen;
    ASSERT_EQ(::write(terminal, "|entry\n", 7), 7);
    // Unread, the output fills the terminal and the search waits on it; the
    // interrupt comes while it runs.
    ::usleep(300 * 1000);
    ASSERT_EQ(::write(terminal, "\x03", 1), 1);
    EXPECT_TRUE(read_until(terminal, seen, "(cancelled)")) << seen.substr(seen.size() > 300 ? seen.size() - 300 : 0);
    EXPECT_TRUE(read_until(terminal, seen, "kelmo> ", seen.find("(cancelled)")));
    EXPECT_EQ(seen.find("number 4999"), std::string::npos);  // the last entry never came
    ASSERT_EQ(::write(terminal, "\x04", 1), 1);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        ::usleep(50 * 1000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "Ctrl+D did not end the shell";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(terminal);
}

}  // namespace
