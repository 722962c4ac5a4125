// Share modes among one user's handles and processes, and between users.
#include <gtest/gtest.h>

#include <dirent.h>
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

// The locks live in the user's runtime folder, not on the file: the last
// holder takes its lock file away, and a holder that died leaves nothing held.
TEST_F(ShareLockTest, LockFilesGoWithTheirLastHolder)
{
    const std::string locks = runtime.file("kelmo-locks");
    HANDLE first = open_shared(dictionary, FILE_SHARE_READ);
    HANDLE second = open_shared(dictionary, FILE_SHARE_READ);
    EXPECT_EQ(entries_in(locks), 1);
    CloseHandle(first);
    EXPECT_EQ(entries_in(locks), 1) << "still held by the second reader";
    CloseHandle(second);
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

// Without a private runtime folder the file itself carries the lock, so the
// user's own programs still keep apart.
TEST_F(ShareLockTest, WithoutARuntimeFolderTheFileItselfIsLocked)
{
    environment.clear("XDG_RUNTIME_DIR");
    environment.clear("XDG_CACHE_HOME");
    environment.clear("HOME");
    HANDLE holder = open_shared(dictionary, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open_shared(dictionary, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(in_child([&] { return open_shared(dictionary, 0) == INVALID_HANDLE_VALUE ? 0 : 1; }), 0);
    CloseHandle(holder);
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
