/*
 * Exercises the Windows-style file calls, whole-file replacement, the install-folder mapping and
 * the wide-string helpers, mostly on real files in a temporary folder. Paths start as UTF-8 and go
 * through wide() on their way to CreateFileW, while the checks on the results often use plain
 * POSIX calls or TempFolder::read, so that the code under test does not vouch for itself. Tests
 * that need a second process fork one and take its verdict from the exit code, 0 meaning that the
 * open was refused as expected.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/file_api.h"
#include "platform/base/file_replace.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "support/temp_folder.h"

namespace {

std::u16string wide(const std::string& utf8)
{
    return utf8_to_utf16(utf8);
}

// Share mode 0 lets nobody else in while the handle is open. The default disposition creates a
// missing file, so the first call in a test makes the file and a later one meets it.
HANDLE open_exclusive(const std::u16string& path, DWORD disposition = OPEN_ALWAYS)
{
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(FileApi, ShareModeZeroRefusesASecondOpenerInTheSameProcess)
{
    TempFolder folder;
    std::u16string path = wide(folder.file("held.dat"));
    HANDLE first = open_exclusive(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open_exclusive(path), INVALID_HANDLE_VALUE);
    // This reader asks for less and would itself share reading, but the first handle's mode 0
    // still decides.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(first));
    // Succeeds only if the close gave up the hold and the two refused opens above left none of
    // their own.
    HANDLE again = open_exclusive(path);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(FileApi, ShareModeZeroRefusesAnotherProcess)
{
    TempFolder folder;
    std::u16string path = wide(folder.file("held.dat"));
    HANDLE first = open_exclusive(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    pid_t child = fork();
    if (child == 0) {
        HANDLE second = open_exclusive(path);
        // The verdict travels as the exit code, since a failed expectation in the child would not
        // reach the parent's results. _exit skips the destructors and exit handlers copied from
        // the parent.
        _exit(second == INVALID_HANDLE_VALUE ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CloseHandle(first);
}

TEST(FileApi, RefusedTruncatingOpenLeavesTheHeldFileIntact)
{
    TempFolder folder;
    std::string host = folder.write("held.dat", "keep me");
    HANDLE first = open_exclusive(wide(host), OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS empties an existing file, so the sharing check has to come before any
    // truncation. Otherwise the call would fail and the held bytes would be lost all the same.
    EXPECT_EQ(open_exclusive(wide(host), CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    CloseHandle(first);
    EXPECT_EQ(TempFolder::read(host), "keep me");
}

TEST(FileApi, OpenExistingDoesNotCreateAndReadsAreShortAtTheEnd)
{
    TempFolder folder;
    std::u16string missing = wide(folder.file("missing.dat"));
    EXPECT_EQ(CreateFileW(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // A refused open must not leave an empty file behind either.
    EXPECT_NE(access(folder.file("missing.dat").c_str(), F_OK), 0);

    std::string host = folder.write("five.dat", "12345");
    HANDLE file = CreateFileW(wide(host).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    char buffer[8] = {};
    // Starts at a value the read cannot give, so a count left unwritten shows up.
    DWORD got = 99;
    // From offset 3 of 5 bytes, a request for 8 finds 2. That is a success with a short count, not
    // a failure.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buffer, 2), "45");
    EXPECT_FALSE(WriteFile(file, "x", 1, &got, nullptr));  // opened for reading only
    CloseHandle(file);
}

// Only regular files open. A FIFO without a writer would block open() (and a
// terminal every read) for ever, so a dictionary path or a Setting.dat that
// names one must be refused at once. The open runs in a child, so that the
// test ends even when it blocks.
TEST(FileApi, OnlyRegularFilesOpenAndNoneBlocks)
{
    TempFolder folder;
    const std::string fifo = folder.file("pipe.dic");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO tests that the open does not hang. /dev/null would open at once, so it tests the
    // refusal by file type alone.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            // The last error is checked here because the parent cannot see the child's value. Both
            // conditions fold into one exit code.
            _exit(file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1);
        }
        int status = -1;
        pid_t ended = 0;
        // Polls up to 500 times with 10 ms between, about 5 seconds. waitpid gives 0 while the
        // child runs, so ended is still 0 after the loop only when the time ran out.
        for (int waited = 0; waited < 500 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++waited)
            usleep(10000);
        if (ended == 0) {
            // A child stuck in open() would outlive the test, so it is killed and reaped before
            // the next path is tried.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << path << ": the open blocked";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path << " was not refused";
    }
}

TEST(FileApi, BadHandlesAreRefused)
{
    // Not zero, so that the check below proves a failed read sets the count to 0.
    DWORD got = 7;
    char byte;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(FileApi, ClosedAndForgedHandlesAreRefused)
{
    TempFolder folder;
    std::string host = folder.write("one.dat", "first");
    HANDLE closed = CreateFileW(wide(host).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    // A file opened after the close may take the closed one's memory; the
    // old handle must still reach nothing.
    HANDLE open = CreateFileW(wide(folder.write("two.dat", "second")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    int local = 0;
    // Three kinds of bad handle: one that was valid once, the address of live memory that was
    // never a handle, and a low address that is normally unmapped. A call that read through the
    // handle before checking it would be likely to crash on the last.
    for (HANDLE bad : {closed, reinterpret_cast<HANDLE>(&local), reinterpret_cast<HANDLE>(std::uintptr_t{0x10})}) {
        char byte = 0;
        DWORD got = 7;
        EXPECT_FALSE(ReadFile(bad, &byte, 1, &got, nullptr));
        EXPECT_EQ(got, 0u);
        EXPECT_FALSE(WriteFile(bad, "x", 1, &got, nullptr));
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(FlushFileBuffers(bad));
        EXPECT_FALSE(CloseHandle(bad));
    }
    // The refusals above must not have disturbed the live handle: "second" still measures 6 bytes.
    // It then closes once and not twice.
    EXPECT_EQ(GetFileSize(open, nullptr), 6u);
    EXPECT_TRUE(CloseHandle(open));
    EXPECT_FALSE(CloseHandle(open));
}

// The new file, created as a caller would, with `bytes` to replace target.
FileReplacement new_file_beside(const std::string& target)
{
    FileReplacement replacement;
    replacement.path = target + ".new";
    // O_EXCL makes the open fail when the name is already taken. fd is then negative, which the
    // tests assert against before they go on.
    replacement.fd = ::open(replacement.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return replacement;
}

TEST(FileReplace, FailuresBeforeTheRenameKeepTheOldFileAndLeaveNothingBehind)
{
    struct Case {
        const char* name;
        bool refuse;            // the caller's own step refuses
        bool target_is_folder;  // the rename cannot replace it
        // The step the result must name as the one that failed.
        ReplaceStep failed;
    };
    const Case cases[] = {
        {"refused", true, false, ReplaceStep::prepare},
        {"rename", false, true, ReplaceStep::rename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string target = folder.write("target", "old");
        if (c.target_is_folder) {
            target = folder.file("folder");
            // A file cannot be renamed over a folder, so this case gets through the writing and
            // the caller's step and fails at the rename itself.
            ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
            folder.write("folder/inside", "x");
        }
        FileReplacement replacement = new_file_beside(target);
        ASSERT_GE(replacement.fd, 0);
        replacement.before_rename = [&] { return !c.refuse; };
        const ReplaceResult result = replace_file_whole(target, replacement, "new bytes");
        EXPECT_EQ(result.failed, c.failed);
        EXPECT_FALSE(result.in_place());
        // Whichever step failed, the new file must have been removed again.
        EXPECT_NE(::access((target + ".new").c_str(), F_OK), 0);
        if (!c.target_is_folder) {
            EXPECT_EQ(TempFolder::read(target), "old");
        }
    }
}

TEST(FileReplace, AKeptDescriptorHoldsTheFileTheTargetNamesAfterwards)
{
    TempFolder folder;
    const std::string target = folder.write("target", "old");
    FileReplacement replacement = new_file_beside(target);
    ASSERT_GE(replacement.fd, 0);
    // Copied before the call, so the checks below do not depend on what the replacement holds
    // afterwards.
    const int fd = replacement.fd;
    replacement.keep_open = true;
    bool prepared_with_bytes_written = false;
    // Runs between the writing and the rename: the new name must still exist and already hold all
    // the bytes.
    replacement.before_rename = [&] {
        prepared_with_bytes_written = TempFolder::read(target + ".new") == "new bytes";
        return true;
    };
    EXPECT_EQ(replace_file_whole(target, replacement, "new bytes").failed, ReplaceStep::none);
    EXPECT_TRUE(prepared_with_bytes_written);
    EXPECT_EQ(TempFolder::read(target), "new bytes");
    struct stat held {
    }, named{};
    ASSERT_EQ(::fstat(fd, &held), 0);
    ASSERT_EQ(::stat(target.c_str(), &named), 0);
    // Equal inode numbers show that the kept descriptor refers to the new file now under the
    // target's name, not to the old one it replaced.
    EXPECT_EQ(held.st_ino, named.st_ino);
    ::close(fd);
}

TEST(InstallFolder, ProgramFolderMapsToTheInstallFolder)
{
    // The install folder is a setting for the whole process, so it is put back at the end for the
    // tests that follow.
    std::string saved = install_folder();
    set_install_folder("/tmp/kelmo-data/");
    EXPECT_EQ(host_path(u"/Program Files/Kelmo/Setting.dat"), "/tmp/kelmo-data/Setting.dat");
    EXPECT_EQ(host_path(u"\\Program Files\\Kelmo\\Setting.dat"), "/tmp/kelmo-data/Setting.dat");
    // The program folder must match as a whole path component: KelmoX merely begins with the same
    // letters and stays as it is.
    EXPECT_EQ(host_path(u"/Program Files/KelmoX/a"), "/Program Files/KelmoX/a");
    EXPECT_EQ(host_path(u"/home/u/dict.dic"), "/home/u/dict.dic");
    set_install_folder(saved);
}

TEST(WideString, FormatAndConvert)
{
    WCHAR out[32];
    wide_format(out, 32, u"Do you want to delete %s?", u"EDICT");
    EXPECT_EQ(std::u16string(out), u"Do you want to delete EDICT?");
    // The size counts the terminating null, so 8 leaves room for 7 characters of "-12 items".
    wide_format(out, 8, u"%d items", -12);
    EXPECT_EQ(std::u16string(out), u"-12 ite");
    // Covers UTF-8 sequences of one to four bytes; the emoji becomes a surrogate pair in between.
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16("日本 é 😀")), "日本 é 😀");
    EXPECT_EQ(utf8_to_utf16("a\xC3"), u"a\uFFFD");
    // The three bytes give one replacement character together, not one each.
    EXPECT_EQ(utf8_to_utf16("\xE0\x80\x80"), u"\uFFFD");  // overlong
    std::u16string checked;
    // The checked form reports malformed input by returning false where the plain one puts in
    // U+FFFD.
    EXPECT_TRUE(utf8_to_utf16_checked("日本 😀", checked));
    EXPECT_EQ(checked, u"日本 😀");
    // overlong, surrogate, above U+10FFFF, cut short, stray trail
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xC3", "\x80"})
        EXPECT_FALSE(utf8_to_utf16_checked(bad, checked)) << bad;
    // Compares by code value, where B (0x42) comes before a (0x61); ignoring case would reverse
    // the order.
    EXPECT_LT(wide_compare(u"B", u"a"), 0);
    // Room for 4 means 3 characters and the null, and the return value counts the characters
    // without it.
    EXPECT_EQ(wide_copy(out, 4, u"abcdef"), 3u);
    EXPECT_EQ(std::u16string(out), u"abc");
}

}  // namespace
