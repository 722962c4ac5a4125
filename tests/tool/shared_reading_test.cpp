// Dictionaries read by many lookups at once, and held by the window program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file_api.h"
#include "platform/base/wide_string.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

class SharedReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment.set("XDG_RUNTIME_DIR", runtime.path());
        const ToolRun built =
            run_tool({"build", "--format", "pdic4", source_folder() + "/data/demo/words.tsv", dictionary});
        ASSERT_EQ(built.status, 0) << built.err;
    }

    // How the window program's reader holds a dictionary.
    HANDLE hold_as_the_program() const
    {
        return CreateFileW(utf8_to_utf16(dictionary).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    ScopedEnvironment environment;
    TempFolder runtime;
    TempFolder folder;
    std::string dictionary = folder.file("words.dic");
};

// Starts `kelmo-dict lookup OPTION dictionary WORD...`, its output thrown
// away; `prepare` runs in the child before the tool starts, as `user`.
pid_t start_lookup(const std::vector<std::string>& arguments, const std::function<void()>& prepare, uid_t user = 0)
{
    std::vector<std::string> copies = {tool_program(user), "lookup"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        prepare();
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int exit_code(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedReadingTest, SixteenLookupsAtOnceAllRead)
{
    constexpr int LOOKUPS = 16;
    std::vector<ToolRun> runs(LOOKUPS);
    std::vector<std::thread> threads;
    for (int i = 0; i < LOOKUPS; ++i)
        threads.emplace_back([&, i] { runs[i] = run_tool({"lookup", dictionary, "apple", "apply", "water"}); });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < LOOKUPS; ++i) {
        SCOPED_TRACE("lookup " + std::to_string(i));
        EXPECT_EQ(runs[i].status, 0);
        EXPECT_EQ(runs[i].err, "");
        EXPECT_EQ(runs[i].out, runs[0].out);
    }
    EXPECT_NE(runs[0].out.find("apple"), std::string::npos);
}

TEST_F(SharedReadingTest, AFileHeldByTheProgramIsSaidInOneLine)
{
    HANDLE held = hold_as_the_program();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ToolRun refused = run_tool({"lookup", dictionary, "apple"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kelmo-dict: " + dictionary + ": in use by another program\n");
    EXPECT_EQ(refused.out, "");
    CloseHandle(held);
    EXPECT_EQ(run_tool({"lookup", dictionary, "apple"}).status, 0);
}

// A lookup reading words from a pipe keeps the file open for as long as the
// pipe stays open: the program's exclusive open is refused meanwhile.
TEST_F(SharedReadingTest, TheProgramCannotOpenWhatTheToolReads)
{
    int words[2];
    ASSERT_EQ(::pipe(words), 0);
    const pid_t child = start_lookup({"--stdin", dictionary}, [&] {
        ::dup2(words[0], STDIN_FILENO);
        ::close(words[1]);
    });
    ::close(words[0]);
    // Wait until the tool waits for its words with the dictionary open: a
    // descriptor that is merely open may not hold its lock yet, but the
    // tool reads its words only once the reader has opened the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool reading = false;
    while (!reading && std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        const std::string process = "/proc/" + std::to_string(child);
        bool open = false;
        for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ignored)) {
            std::error_code unreadable;
            open = open || std::filesystem::read_symlink(entry.path(), unreadable) == dictionary;
        }
        // The state after the name in parentheses: S while it waits on the pipe.
        std::ifstream stat(process + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t name_end = line.rfind(')');
        reading = open && name_end != std::string::npos && line.compare(name_end, 4, ") S ") == 0;
        if (!reading)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(reading);
    EXPECT_EQ(hold_as_the_program(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_EQ(::write(words[1], "apple\n", 6), 6);
    ::close(words[1]);
    EXPECT_EQ(exit_code(child), 0);
    HANDLE after = hold_as_the_program();
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    CloseHandle(after);
}

// The program's hold keeps out only its own user: another user's lookup of
// a shared dictionary reads it as if no one held it.
TEST_F(SharedReadingTest, AnotherUsersLookupIsNotHeldOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    constexpr uid_t OTHER_USER = 65534;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dictionary.c_str(), 0644), 0);
    TempFolder other_runtime;
    ASSERT_EQ(::chown(other_runtime.path().c_str(), OTHER_USER, OTHER_USER), 0);
    HANDLE held = hold_as_the_program();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const pid_t other = start_lookup(
        {dictionary, "apple"},
        [&] {
            ::setenv("XDG_RUNTIME_DIR", other_runtime.path().c_str(), 1);
            if (::setgid(OTHER_USER) != 0 || ::setuid(OTHER_USER) != 0)
                ::_exit(126);
        },
        OTHER_USER);
    EXPECT_EQ(exit_code(other), 0);
    const pid_t ours = start_lookup({dictionary, "apple"}, [] {});
    EXPECT_EQ(exit_code(ours), 2) << "our own lookup is still refused";
    CloseHandle(held);
}

}  // namespace
