// What stations find under their shared file names when someone else put it there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "platform/station/foreground_record.h"
#include "platform/station/window_handle.h"
#include "support/temp_folder.h"

namespace {

// Runs `body` in a child and reports whether it ended on its own with code 0:
// a read that blocks for good fails the test instead of hanging it.
bool ends_by_itself(const std::function<bool()>& body)
{
    pid_t child = ::fork();
    // _exit skips the exit handlers and static destructors copied from the test process. The exit
    // code is all that comes back, so whatever body changes in memory is lost.
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // waitpid gives 0 only while the child still runs, so a quick body is noticed within about a
    // millisecond.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return false;
        }
        ::usleep(1000);
    }
    // A child ended by a signal, such as a crash, has no exit code and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool is_regular_file(const std::string& path)
{
    struct stat info {};
    // lstat looks at the path itself, so a link to a regular file gives false.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Closing the descriptor does not remove the name: path stays behind as a socket file nobody
// listens on.
void bind_socket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(ForegroundRecord, AnythingButARegularFileIsRefusedAndReplaced)
{
    HWND window = allocate_window_handle();
    TempFolder elsewhere;

    struct Case {
        const char* what;
        std::function<void(const std::string& path)> plant;
    } cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a record",
         [&](const std::string& path) {
             ASSERT_TRUE(write_foreground_record(elsewhere.path(), window));
             ASSERT_EQ(::symlink((elsewhere.path() + "/foreground").c_str(), path.c_str()), 0);
         }},
        {"a directory", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"a socket", [](const std::string& path) { bind_socket(path); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string record = folder.file("foreground");
        c.plant(record);
        // The first read runs in a child because opening a FIFO for reading can block until a
        // writer comes. Only a case that passes there is read again in this process.
        if (!ends_by_itself([&] { return read_foreground_record(folder.path()) == nullptr; })) {
            ADD_FAILURE() << c.what << " is taken for a record or blocks the reader";
            continue;
        }
        EXPECT_EQ(read_foreground_record(folder.path()), nullptr) << c.what;
        EXPECT_TRUE(write_foreground_record(folder.path(), window)) << c.what;
        // Had the write gone through the planted link, the link would still be here and lstat
        // would report it, not a regular file.
        EXPECT_TRUE(is_regular_file(record)) << c.what;
        EXPECT_EQ(read_foreground_record(folder.path()), window) << c.what;
    }
    EXPECT_TRUE(is_regular_file(elsewhere.path() + "/foreground")) << "a link's target is left alone";
}

TEST(ForegroundRecord, AFifoUnderTheWriterNameDoesNotStopTheWrite)
{
    TempFolder folder;
    HWND window = allocate_window_handle();
    // The aside name carries the writer's pid, so the child plants its own.
    auto plant_and_write = [&] {
        // getpid is called inside the lambda, so the forked run and the later direct one plant
        // different names and mkfifo does not fail with EEXIST.
        std::string aside = folder.file(".foreground." + std::to_string(::getpid()));
        return ::mkfifo(aside.c_str(), 0600) == 0 && write_foreground_record(folder.path(), window);
    };
    ASSERT_TRUE(ends_by_itself(plant_and_write));
    EXPECT_EQ(read_foreground_record(folder.path()), window);
    EXPECT_TRUE(plant_and_write());
}

}  // namespace
