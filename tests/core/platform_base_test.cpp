/*
 * Checks Windows-style file calls, the mapping of program paths to host paths, and the UTF-16 text
 * helpers on a POSIX host. The file tests create or write a file in a temporary folder, widen its
 * UTF-8 path and open it by handle; a handle held open is what later opens have to be refused
 * against, so the order of opening and closing matters. The install folder is shared state, which
 * its test saves first and puts back last.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/file_api.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "support/temp_folder.h"

namespace {

std::u16string wide(const std::string& utf8)
{
    return utf8_to_utf16(utf8);
}

// Share mode 0 lets no other open in while the handle lives. The default disposition creates a
// missing file, so the first call works in an empty folder.
HANDLE open_exclusive(const std::u16string& path, DWORD disposition = OPEN_ALWAYS)
{
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileApi, ShareModeZeroRefusesASecondOpenerInTheSameProcess)
{
    TempFolder folder;
    std::u16string path = wide(folder.file("held.dat"));
    HANDLE first = open_exclusive(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open_exclusive(path), INVALID_HANDLE_VALUE);
    // This open asks only to read and is willing to share reading, yet the holder's share mode
    // decides.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(first));
    // Closing the first handle must give up its claim, or this open would fail too.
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
    // The child answers through its exit status, since a failed expectation recorded in it would
    // not reach the parent. _exit ends it at once, before it can run the rest of the test or the
    // folder's destructor.
    if (child == 0) {
        HANDLE second = open_exclusive(path);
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
    // CREATE_ALWAYS empties an existing file, so the claim has to be checked before anything is
    // cut; the text read back below shows the order.
    EXPECT_EQ(open_exclusive(wide(host), CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    CloseHandle(first);
    EXPECT_EQ(TempFolder::read(host), "keep me");
}

TEST(FileApi, OpenExistingDoesNotCreateAndReadsAreShortAtTheEnd)
{
    TempFolder folder;
    std::u16string missing = wide(folder.file("missing.dat"));
    EXPECT_EQ(CreateFileW(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_NE(access(folder.file("missing.dat").c_str(), F_OK), 0);

    std::string host = folder.write("five.dat", "12345");
    HANDLE file = CreateFileW(wide(host).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    // From offset 3 of five bytes only two remain: a read of eight succeeds and reports 2.
    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    char buffer[8] = {};
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buffer, 2), "45");
    EXPECT_FALSE(WriteFile(file, "x", 1, &got, nullptr));  // opened for reading only
    CloseHandle(file);
}

TEST(FileApi, BadHandlesAreRefused)
{
    // Starts at 7 so that the zero below can only come from the refused call.
    DWORD got = 7;
    char byte;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &byte, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(InstallFolder, ProgramFolderMapsToTheInstallFolder)
{
    std::string saved = install_folder();
    // The trailing slash given here must not appear doubled in the mapped paths.
    set_install_folder("/tmp/kelmo-data/");
    EXPECT_EQ(host_path(u"/Program Files/Kelmo/Setting.dat"), "/tmp/kelmo-data/Setting.dat");
    EXPECT_EQ(host_path(u"\\Program Files\\Kelmo\\Setting.dat"), "/tmp/kelmo-data/Setting.dat");
    // The folder name has to end at a separator: a longer name with the same beginning is left
    // alone.
    EXPECT_EQ(host_path(u"/Program Files/KelmoX/a"), "/Program Files/KelmoX/a");
    EXPECT_EQ(host_path(u"/home/u/dict.dic"), "/home/u/dict.dic");
    set_install_folder(saved);
}

TEST(WideString, FormatAndConvert)
{
    WCHAR out[32];
    wide_format(out, 32, u"Do you want to delete %s?", u"EDICT");
    EXPECT_EQ(std::u16string(out), u"Do you want to delete EDICT?");
    // Room for 8 units includes the terminator, so 7 units of "-12 items" remain.
    wide_format(out, 8, u"%d items", -12);
    EXPECT_EQ(std::u16string(out), u"-12 ite");
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16("日本 é 😀")), "日本 é 😀");
    // A sequence cut short becomes one replacement character, and so does the whole three-byte
    // overlong form below, not one for each byte.
    EXPECT_EQ(utf8_to_utf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(utf8_to_utf16("\xE0\x80\x80"), u"\uFFFD");  // overlong
    std::u16string checked;
    EXPECT_TRUE(utf8_to_utf16_checked("日本 😀", checked));
    EXPECT_EQ(checked, u"日本 😀");
    // overlong, surrogate, above U+10FFFF, cut short, stray trail
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xC3", "\x80"})
        EXPECT_FALSE(utf8_to_utf16_checked(bad, checked)) << bad;
    // The order is that of the code units, 0x42 before 0x61, not of the alphabet.
    EXPECT_LT(wide_compare(u"B", u"a"), 0);
    // Four units of room take three letters and the terminator; the result counts the letters
    // only.
    EXPECT_EQ(wide_copy(out, 4, u"abcdef"), 3u);
    EXPECT_EQ(std::u16string(out), u"abc");
}

}  // namespace
