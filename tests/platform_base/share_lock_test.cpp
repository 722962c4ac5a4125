// Share modes among one user's handles and processes, and between users.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/base/file_api.h"
#include "platform/base/wide_string.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

constexpr uid_t OTHER_USER = 65534;

HANDLE open_shared(const std::string& path, DWORD share_mode)
{
    return CreateFileW(utf8_to_utf16(path).c_str(), GENERIC_READ, share_mode, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs `body` in a child process and gives its exit code.
int in_child(const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int entries_in(const std::string& folder)
{
    int count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (struct dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

class ShareLockTest : public ::testing::Test {
protected:
    ShareLockTest() { environment.set("XDG_RUNTIME_DIR", runtime.path()); }

    ScopedEnvironment environment;
    TempFolder runtime;
    TempFolder files;
    std::string dictionary = files.write("words.dic", "entries");
};

TEST_F(ShareLockTest, ReadersShareAndAnExclusiveHolderKeepsEveryoneOut)
{
    HANDLE first = open_shared(dictionary, FILE_SHARE_READ);
    HANDLE second = open_shared(dictionary, FILE_SHARE_READ);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(in_child([&] { return open_shared(dictionary, FILE_SHARE_READ) != INVALID_HANDLE_VALUE ? 0 : 1; }), 0);

    // While anyone reads, the exclusive open is refused, and says why.
    EXPECT_EQ(open_shared(dictionary, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(first);
    EXPECT_EQ(open_shared(dictionary, 0), INVALID_HANDLE_VALUE) << "one reader is still there";
    CloseHandle(second);

    HANDLE holder = open_shared(dictionary, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(open_shared(dictionary, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(in_child([&] { return open_shared(dictionary, FILE_SHARE_READ) == INVALID_HANDLE_VALUE ? 0 : 1; }), 0);
    CloseHandle(holder);

    EXPECT_EQ(open_shared(files.file("missing.dic"), FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The locks live in the user's runtime folder, not on the file: readers
// leave their lock file for the next reader, the last exclusive holder takes
// it away, and a holder that died leaves nothing held.
TEST_F(ShareLockTest, LockFilesStayForReadersAndGoWithAnExclusiveHolder)
{
    const std::string locks = runtime.file("kelmo-locks");
    HANDLE first = open_shared(dictionary, FILE_SHARE_READ);
    HANDLE second = open_shared(dictionary, FILE_SHARE_READ);
    EXPECT_EQ(entries_in(locks), 1);
    CloseHandle(first);
    CloseHandle(second);
    EXPECT_EQ(entries_in(locks), 1) << "kept for the next reader";
    HANDLE reader = open_shared(dictionary, FILE_SHARE_READ);
    EXPECT_EQ(open_shared(dictionary, 0), INVALID_HANDLE_VALUE) << "the kept lock file still keeps a writer out";
    CloseHandle(reader);
    HANDLE holder = open_shared(dictionary, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CloseHandle(holder);
    EXPECT_EQ(entries_in(locks), 0);

    EXPECT_EQ(in_child([&] {
                  open_shared(dictionary, 0);
                  return 0;  // ends without closing
              }),
              0);
    HANDLE after = open_shared(dictionary, 0);
    EXPECT_NE(after, INVALID_HANDLE_VALUE) << "a dead holder holds nothing";
    CloseHandle(after);
    struct stat info {};
    ASSERT_EQ(::stat(dictionary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "the file itself is not touched";
}

// Without a private folder to keep lock files in, nothing is locked: a lock
// on the file itself would let any reader of a shared dictionary lock its
// owner out.
TEST_F(ShareLockTest, WithoutAPrivateFolderNothingIsLocked)
{
    environment.clear("XDG_RUNTIME_DIR");
    environment.clear("XDG_CACHE_HOME");
    environment.clear("HOME");
    HANDLE holder = open_shared(dictionary, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    HANDLE reader = open_shared(dictionary, FILE_SHARE_READ);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    const int fd = ::open(dictionary.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the file itself is not locked";
    ::close(fd);
    CloseHandle(holder);
}

// The user's own files locked in place keep two processes of the user apart
// even when each finds another runtime folder (one started with
// $XDG_RUNTIME_DIR, one without it), and such a file is made for its owner alone.
TEST_F(ShareLockTest, FilesLockedInPlaceMeetWhateverRuntimeFolderEachProcessFinds)
{
    const auto open_in_place = [&](DWORD disposition) {
        return CreateFileW(utf8_to_utf16(files.file("Setting.dat")).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_LOCK_IN_PLACE, nullptr);
    };
    HANDLE holder = open_in_place(OPEN_ALWAYS);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    struct stat info {};
    ASSERT_EQ(::stat(files.file("Setting.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    TempFolder other_runtime;
    TempFolder home;
    const auto refused_in_child = [&](const std::function<void()>& environment_of_child) {
        return in_child([&] {
            environment_of_child();
            return open_in_place(OPEN_EXISTING) == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION
                       ? 0
                       : 1;
        });
    };
    EXPECT_EQ(refused_in_child([&] { ::setenv("XDG_RUNTIME_DIR", other_runtime.path().c_str(), 1); }), 0);
    EXPECT_EQ(refused_in_child([&] {
                  ::unsetenv("XDG_RUNTIME_DIR");
                  ::unsetenv("XDG_CACHE_HOME");
                  ::setenv("HOME", home.path().c_str(), 1);
              }),
              0);
    CloseHandle(holder);
    EXPECT_EQ(entries_in(runtime.file("kelmo-locks")), 0) << "no lock file for it";
}

// Two users share one dictionary: each one's exclusive hold keeps only that
// user's own programs out.
TEST_F(ShareLockTest, AnotherUserCanNeitherBlockNorBeBlocked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    ASSERT_EQ(::chmod(files.path().c_str(), 0755), 0);
    TempFolder other_runtime;
    ASSERT_EQ(::chown(other_runtime.path().c_str(), OTHER_USER, OTHER_USER), 0);
    // The other user's program: holds the file with share mode 0, tells us,
    // and answers whether its own second open was refused once we are done.
    int to_parent[2];
    int to_child[2];
    ASSERT_EQ(::pipe(to_parent), 0);
    ASSERT_EQ(::pipe(to_child), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_RUNTIME_DIR", other_runtime.path().c_str(), 1);
        if (::setgid(OTHER_USER) != 0 || ::setuid(OTHER_USER) != 0)
            ::_exit(10);
        HANDLE held = open_shared(dictionary, 0);
        char ok = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!::write(to_parent[1], &ok, 1);
        char go = 0;
        (void)!::read(to_child[0], &go, 1);
        bool own_kept_out = open_shared(dictionary, FILE_SHARE_READ) == INVALID_HANDLE_VALUE;
        ::_exit(own_kept_out ? 0 : 11);
    }
    char held = 0;
    ASSERT_EQ(::read(to_parent[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    // The other user holds it; we still open it, exclusively too.
    HANDLE ours = open_shared(dictionary, 0);
    EXPECT_NE(ours, INVALID_HANDLE_VALUE);
    char go = 'g';
    (void)!::write(to_child[1], &go, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    CloseHandle(ours);
    for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]})
        ::close(fd);
}

}  // namespace
