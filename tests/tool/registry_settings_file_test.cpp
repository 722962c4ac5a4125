// What the registry commands do with an odd Setting.dat: one that is not a
// record, one that is read-only, one held for a moment.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/base/install_folder.h"
#include "settings/settings.h"
#include "support/small_filesystem.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Runs the registry commands against settings files prepared in a temporary folder and checks exit
// status, messages and what is left on disk. Tests that need a valid file write the raw bytes of a
// record with four filled slots, built here in memory. The fixture's helper then starts the tool
// with that folder as its data folder, so no test touches the settings of the machine. One test
// also forks a child that holds the settings while the tool runs.
std::string registered_record()
{
    SettingsRecord record{};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(record.slots[i].name, u"dict", sizeof u"dict");
        std::memcpy(record.slots[i].path, u"/d.dic", sizeof u"/d.dic");
    }
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

class RegistrySettingsFileTest : public ::testing::Test {
protected:
    // Must stay declared before the dictionary path, whose initialiser already writes a file into
    // this folder.
    TempFolder folder;
    // Not a dictionary: these tests register it unchecked.
    std::string dictionary = folder.write("new.dic", "not a dictionary");

    // Takes the arguments by value because it appends the data folder to them; the caller's list
    // stays as it was and can be run again.
    ToolRun run(std::vector<std::string> arguments, const std::string& data_dir)
    {
        arguments.push_back("--data-dir");
        arguments.push_back(data_dir);
        return run_tool(arguments);
    }
};

TEST_F(RegistrySettingsFileTest, AFileThatIsNotARecordIsKeptAndSaid)
{
    // A whole record plus one byte: the content is in order up to its end, so only the length, one
    // too many, tells that this is not a record.
    const std::string damaged = registered_record() + "x";
    folder.write("Setting.dat", damaged);
    const ToolRun registered = run({"register", "New", dictionary, "--no-check"}, folder.path());
    EXPECT_EQ(registered.status, 0);
    const std::string copy = folder.file("Setting.dat.unreadable");
    EXPECT_EQ(registered.err, "kelmo-dict: " + folder.file("Setting.dat") +
                                  ": was not a settings record; the old file is kept as " + copy + "\n");
    // The copy must hold the extra byte too: the old file is kept as it was, not cut down to a
    // record.
    EXPECT_EQ(TempFolder::read(copy), damaged);
    EXPECT_EQ(TempFolder::read(folder.file("Setting.dat")).size(), 3560u);

    // The first command left a proper record behind, so this one finds nothing to report.
    const ToolRun again = run({"select", "0"}, folder.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "") << "said once, at the save that replaced it";
}

// As build refuses such a target: a rename over it would put a plain file
// in its place, and it was never a record to keep.
TEST_F(RegistrySettingsFileTest, ASettingsFileThatIsAFifoOrADeviceIsRefusedAndLeftAsItIs)
{
    const std::string settings = folder.file("Setting.dat");
    // Without the right to make device nodes the second round is left out, but the fifo round has
    // been checked by then.
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        ::unlink(settings.c_str());
        // A device node of the test's own, like /dev/null (which a save
        // through a link would replace for every program on the machine).
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else if (::mknod(settings.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) {
            continue;  // only root makes device nodes
        }
        struct stat before {};
        // lstat looks at the node itself and would not follow a link put in its place.
        ASSERT_EQ(::lstat(settings.c_str(), &before), 0);
        // Two commands that save and one that only reads: the kind of file has to be refused on
        // both ways in.
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"register", "New", dictionary, "--no-check"}, {"select", "0"}, {"list"}}) {
            SCOPED_TRACE(arguments[0]);
            const ToolRun refused = run(arguments, folder.path());
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.err, "kelmo-dict: " + settings + ": not a regular file; it is left as it is\n");
        }
        struct stat after {};
        ASSERT_EQ(::lstat(settings.c_str(), &after), 0);
        // A rename over the node would give another inode, and a plain file would change the type
        // bits in st_mode.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_NE(::access(folder.file("Setting.dat.unreadable").c_str(), F_OK), 0);
    }
}

TEST_F(RegistrySettingsFileTest, ListReadsAReadOnlyFileAndChangesNothing)
{
    folder.write("Setting.dat", registered_record());
    // Mode bits do not stop root, so for root this half proves only that the file can be listed;
    // the read-only mount below covers the rest.
    ASSERT_EQ(::chmod(folder.file("Setting.dat").c_str(), 0444), 0);
    const ToolRun listed = run({"list"}, folder.path());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("0\t*\tused\tdict\t/d.dic"), std::string::npos) << listed.out;

    // As root only a read-only file system refuses writing.
    SmallFilesystem disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a read-only file system";
    {
        // The inner block writes and closes the file before the switch to read-only. Linux refuses
        // to remount a file system read-only while a file on it is open for writing.
        FILE* out = std::fopen((disk.path() + "/Setting.dat").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string bytes = registered_record();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    ASSERT_TRUE(disk.make_read_only());
    const ToolRun read_only = run({"list"}, disk.path());
    EXPECT_EQ(read_only.status, 0) << read_only.err;
    EXPECT_EQ(read_only.out, listed.out);
    // Unlike list, select has to save its choice, so here it fails with status 2.
    const ToolRun refused = run({"select", "1"}, disk.path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cannot be opened"), std::string::npos) << refused.err;

    const ToolRun nothing = run({"list"}, folder.file("not-installed"));
    EXPECT_EQ(nothing.status, 0) << "nothing registered yet";
    EXPECT_NE(::access(folder.file("not-installed").c_str(), F_OK), 0) << "list creates nothing";
}

TEST_F(RegistrySettingsFileTest, AMomentaryHoldIsWaitedFor)
{
    folder.write("Setting.dat", registered_record());
    // The child reports through this pipe that it has the settings, so the test need not guess how
    // long that takes.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t child = ::fork();
    // The child gets its own copy of the process, so its install folder does not change the
    // parent's. It leaves with _exit, which runs no destructors: the hold lasts until the process
    // ends, about 300 ms after the byte is sent.
    if (child == 0) {
        set_install_folder(folder.path());
        Settings holder;  // as the window program during one operation
        (void)!::write(held[1], "h", 1);
        ::usleep(300 * 1000);
        ::_exit(0);
    }
    char signal = 0;
    // Blocks until the byte arrives; only then does select start, while the hold is still on.
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    const ToolRun selected = run({"select", "2"}, folder.path());
    EXPECT_EQ(selected.status, 0) << selected.err;
    ::waitpid(child, nullptr, 0);
    ::close(held[0]);
    ::close(held[1]);
}

}  // namespace
