/*
 * Checks window handles, the station folder and the foreground record inside one process, without
 * starting a station. The handle test allocates many handles and takes them apart again; the
 * folder tests create or plant directories and ask whether they are accepted; the record test
 * writes, overwrites, clears and spoils the record, reading it back after each step. Tests that
 * touch the disk work in temporary folders of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/station/foreground_record.h"
#include "platform/station/station.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

mode_t mode_of(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // Keeps the permission, set-id and sticky bits but drops the file type, so the result compares
    // directly with 0700.
    return info.st_mode & 07777;
}

TEST(WindowHandle, HandlesAreUniqueEvenAndNameTheirProcess)
{
    std::set<HWND> seen;
    for (int i = 0; i < 1000; ++i) {
        HWND window = allocate_window_handle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window_handle_value(window) & 1, 0u);
        EXPECT_EQ(window_handle_process(window), ::getpid());
        // Handles are even, so bit 0 is free to carry a flag; taking the flag off must give back
        // the same handle.
        EXPECT_EQ(window_handle_without_flag(window_handle_from_value(window_handle_value(window) | 1)), window);
        EXPECT_TRUE(seen.insert(window).second);
    }
}

TEST(StationFolder, OnlyAPrivateDirectoryOfOursIsAccepted)
{
    TempFolder temp;
    std::string fresh = temp.file("fresh");
    ASSERT_TRUE(prepare_station_folder(fresh));
    EXPECT_EQ(mode_of(fresh), 0700u);
    EXPECT_TRUE(prepare_station_folder(fresh));  // again, as the next process finds it

    // The umask can cut the mode given to mkdir, so chmod sets 0750 exactly.
    std::string open_to_group = temp.file("open");
    ::mkdir(open_to_group.c_str(), 0750);
    ::chmod(open_to_group.c_str(), 0750);
    EXPECT_FALSE(prepare_station_folder(open_to_group));
    EXPECT_EQ(mode_of(open_to_group), 0750u) << "a refused folder is left alone";

    std::string link = temp.file("link");
    ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
    // The link leads to the folder accepted above, so it is refused for being a link.
    EXPECT_FALSE(prepare_station_folder(link));

    std::string file = temp.write("file", "x");
    EXPECT_FALSE(prepare_station_folder(file));
    EXPECT_FALSE(prepare_station_folder(temp.file("missing/below")));

    if (::geteuid() == 0) {
        std::string foreign = temp.file("foreign");
        ::mkdir(foreign.c_str(), 0700);
        // Giving a directory to another user needs root, hence the check around this part.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(prepare_station_folder(foreign));
    }
}

// Which folder counts as private is the platform base's one rule; the
// station lives in it, and has none when the user has none.
TEST(StationFolder, TheStationLivesInTheUsersPrivateRuntimeFolder)
{
    ScopedEnvironment environment;
    TempFolder runtime;
    environment.set("XDG_RUNTIME_DIR", runtime.path());
    EXPECT_EQ(station_folder_path(), runtime.path() + "/kelmo");

    TempFolder home;
    ::chmod(home.path().c_str(), 0777);  // anyone could plant a folder there
    environment.set("XDG_RUNTIME_DIR", home.path());
    environment.set("XDG_CACHE_HOME", home.path());
    EXPECT_EQ(station_folder_path(), "");
    EXPECT_FALSE(prepare_station_folder(station_folder_path()));
}

TEST(ForegroundRecord, ReplacedWholeAndClearedOnlyForItsWindow)
{
    TempFolder folder;
    EXPECT_EQ(read_foreground_record(folder.path()), nullptr);
    HWND first = allocate_window_handle();
    HWND second = allocate_window_handle();
    ASSERT_TRUE(write_foreground_record(folder.path(), first));
    EXPECT_EQ(read_foreground_record(folder.path()), first);
    ASSERT_TRUE(write_foreground_record(folder.path(), second));
    EXPECT_EQ(read_foreground_record(folder.path()), second);

    // The record names second by now, so clearing for first must leave it alone.
    clear_foreground_record(folder.path(), first);
    EXPECT_EQ(read_foreground_record(folder.path()), second);
    clear_foreground_record(folder.path(), second);
    EXPECT_EQ(read_foreground_record(folder.path()), nullptr);

    // Nine bytes here and seven below: neither text may be read as a handle.
    folder.write("foreground", "123456789");  // not a record
    EXPECT_EQ(read_foreground_record(folder.path()), nullptr);
    folder.write("foreground", "1234567");
    EXPECT_EQ(read_foreground_record(folder.path()), nullptr);
}

}  // namespace
