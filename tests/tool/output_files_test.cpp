// What build and import may write over: a new name or a regular file the
// user may write, never a device, a FIFO, a folder or the input itself; a
// link stays a link; a failed write keeps the old file; and every command
// notices when standard output takes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Runs build, import and other commands on outputs that must be refused, replaced or found full,
// then looks at what is left on disk. Each test makes its own folder, starts the tool through
// run_tool, and where needed passes a ToolSetup that changes the user, the file-size limit or
// where standard output goes. A refusal is status 2 with a message on standard error, and the old
// content stays. Listing the folder afterwards shows whether a half-written file was left beside
// the output. The one failure that still exits with 0 is a receipt lost after a registration was
// saved.
const std::string WORDS = "apple\tfruit\ncat\tanimal\n";
// EUC-JP: 猫 = C7 AD.
const std::string EDICT_LINE = "\xC7\xAD /(n) cat/\n";
constexpr uid_t NOBODY = 65534;

// Sorted, because a directory is listed in no fixed order. Hidden files and subfolders are
// included, so a temporary file left behind shows up whatever its name; the content of subfolders
// is not listed.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts line breaks, so a last line without one is not counted: a message passes as one line only
// if it ends in a line break.
long lines_in(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

// Uses lstat, which does not follow links, so a link counts as a link and not as the file it leads
// to. A missing name gives 0, which differs from every real kind.
mode_t kind_of(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST(OutputFileTest, WhatIsNoRegularFileOrIsTheInputIsRefusedAndKept)
{
    TempFolder folder;
    const std::string words = folder.write("words.tsv", WORDS);
    const std::string edict = folder.write("edict.txt", EDICT_LINE);
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string sub = folder.file("sub");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    const std::string words_link = folder.file("words-link.tsv");
    // The link's text is relative, so it is resolved from the link's own folder and not from where
    // the tool runs.
    ASSERT_EQ(::symlink("words.tsv", words_link.c_str()), 0);
    const std::string words_hard = folder.file("words-hard.tsv");
    // A hard link is the same file under a second name. Comparing path texts, even with symbolic
    // links resolved, could not tell that it is the input.
    ASSERT_EQ(::link(words.c_str(), words_hard.c_str()), 0);
    // A device node of our own, as /dev/null is (only root may make one).
    const std::string device = folder.file("null");
    // Without the right to make a device node this is false, and the device case is left out
    // instead of failing the test.
    const bool have_device = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        const char* message;
    };
    std::vector<Case> cases = {
        {{"build", words, fifo}, fifo, "not a regular file"},
        {{"build", words, sub}, sub, "not a regular file"},
        {{"build", words, words}, words, "is the input"},
        {{"build", words, words_link}, words_link, "is the input"},
        {{"build", words, words_hard}, words_hard, "is the input"},
        {{"import", "edict", edict, "--output", fifo}, fifo, "not a regular file"},
        {{"import", "edict", edict, "--output", edict}, edict, "is the input"},
    };
    if (have_device)
        cases.push_back({{"build", words, device}, device, "not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " over " + c.output);
        // Taken before the run and compared after it, so a FIFO, folder or link that was replaced
        // by a regular file is noticed even when the tool reports a refusal.
        const mode_t kind = kind_of(c.output);
        const ToolRun run = run_tool(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lines_in(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.output), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(kind_of(c.output), kind);
    }
    // Three of the cases name words.tsv, directly or by a link, so a write that went through any
    // of them would show here.
    EXPECT_EQ(TempFolder::read(words), WORDS);
    EXPECT_EQ(TempFolder::read(edict), EDICT_LINE);
    const std::vector<std::string> expected = {"edict.txt",      "fifo",           "sub",
                                               "words-hard.tsv", "words-link.tsv", "words.tsv"};
    std::vector<std::string> names = names_in(folder.path());
    // The device node is there only when it could be made; dropping its name keeps one expected
    // list for both situations.
    names.erase(std::remove(names.begin(), names.end(), "null"), names.end());
    EXPECT_EQ(names, expected) << "no file left beside";
}

// A rename needs only the folder's permission: it would replace a file the
// user may not write. Run as another user, since root may write anything.
TEST(OutputFileTest, AReadOnlyOutputIsRefusedAsCpRefusesIt)
{
    TempFolder folder;
    // The other user needs to create and rename files in this folder. Otherwise the refusal could
    // come from the folder's permissions and would prove nothing about the file's own.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string words = folder.write("words.tsv", WORDS);
    const std::string edict = folder.write("edict.txt", EDICT_LINE);
    const std::string output = folder.write("read-only.dic", "old");
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    ToolSetup setup;
    setup.user = NOBODY;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"build", words, output}, {"import", "edict", edict, "--output", output}}) {
        SCOPED_TRACE(arguments[0]);
        const ToolRun run = run_tool(arguments, setup);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lines_in(run.err), 1) << run.err;
        // The message has to name the output, since the input is a file in the same folder.
        EXPECT_NE(run.err.find(output + ": Permission denied"), std::string::npos) << run.err;
        EXPECT_EQ(TempFolder::read(output), "old");
    }
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"edict.txt", "read-only.dic", "words.tsv"}));
}

TEST(OutputFileTest, ALinkedOutputStaysALinkAndItsTargetIsReplacedInItsOwnFolder)
{
    TempFolder folder;
    const std::string words = folder.write("words.tsv", WORDS);
    // Links and target are kept in separate folders, so the listings at the end show where the new
    // file was put.
    const std::string targets = folder.file("targets"), links = folder.file("links");
    ASSERT_EQ(::mkdir(targets.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(links.c_str(), 0755), 0);
    const std::string target = folder.write("targets/real.dic", "old");
    // 0640 is not what a new file gets under the common umask 022, which is 0644, so lost
    // permissions would be visible.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Relative to the link's folder, and through a second link.
    const std::string link = links + "/current.dic", second = links + "/latest.dic";
    ASSERT_EQ(::symlink("../targets/real.dic", link.c_str()), 0);
    ASSERT_EQ(::symlink("current.dic", second.c_str()), 0);

    // The output is named by the outer link: latest.dic leads to current.dic, which leads to
    // ../targets/real.dic.
    const ToolRun built = run_tool({"build", words, second});
    ASSERT_EQ(built.status, 0) << built.err;
    // read_symlink returns the stored text without following it, and throws if the name is no
    // longer a link. Both links must keep their text exactly.
    EXPECT_EQ(std::filesystem::read_symlink(link), "../targets/real.dic");
    EXPECT_EQ(std::filesystem::read_symlink(second), "current.dic");
    // Read by the target's own name, to show that the new dictionary took the place of "old"
    // there.
    EXPECT_EQ(run_tool({"lookup", target, "cat"}).out, "cat\nanimal\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(names_in(targets), std::vector<std::string>{"real.dic"});
    EXPECT_EQ(names_in(links), (std::vector<std::string>{"current.dic", "latest.dic"}));

    // As cp, no new file through a link that leads nowhere.
    const std::string dangling = links + "/dangling.dic";
    ASSERT_EQ(::symlink("../targets/none.dic", dangling.c_str()), 0);
    // The link itself exists but its target does not. The command must fail and must not create
    // the target.
    const ToolRun refused = run_tool({"build", words, dangling});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines_in(refused.err), 1) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(targets + "/none.dic"));
}

// A file-size limit makes the write fail part-way, as a full disk does.
TEST(OutputFileTest, AnImportThatCannotWriteKeepsTheOldList)
{
    TempFolder folder;
    std::string edict_text;
    // The finished list has 400 lines. At even four bytes a line that is 1600 bytes, so the limit
    // of 1024 is reached in the middle of writing.
    for (int i = 0; i < 400; ++i)
        edict_text += EDICT_LINE;
    const std::string edict = folder.write("edict.txt", edict_text);
    const std::string old_list = "old\tlist\n";
    const std::string output = folder.write("list.tsv", old_list);
    ToolSetup setup;
    setup.file_size_limit = 1024;
    const ToolRun run = run_tool({"import", "edict", edict, "--output", output}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines_in(run.err), 1) << run.err;
    // The old list must be whole, so the output may not be emptied or overwritten before the new
    // text is completely written.
    EXPECT_EQ(TempFolder::read(output), old_list);
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"edict.txt", "list.tsv"}));

    // The same command without the limit succeeds, so the limit was what made it fail. The 400
    // equal entries also give 400 lines: duplicates are not merged.
    const ToolRun written = run_tool({"import", "edict", edict, "--output", output});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(lines_in(TempFolder::read(output)), 400);
}

TEST(OutputFileTest, AnImportThatFindsNoEntryFailsInOneLine)
{
    TempFolder folder;
    const std::string notes = folder.write("notes.txt", "no entry here\nnor here\n");
    const std::string output = folder.file("list.tsv");
    const ToolRun run = run_tool({"import", "edict", notes, "--output", output});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines_in(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("no entry"), std::string::npos) << run.err;
    // Not even an empty list may be created when the input yields nothing.
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(StandardOutputTest, AWriteThatFailsIsOneLineAndExitTwo)
{
    TempFolder folder;
    const std::string words = folder.write("words.tsv", WORDS);
    const std::string edict = folder.write("edict.txt", EDICT_LINE);
    const std::string dictionary = folder.file("words.dic");
    ASSERT_EQ(run_tool({"build", words, dictionary}).status, 0);
    const std::string data_dir = folder.file("data");
    ToolSetup full;
    // Every write to /dev/full fails with "No space left on device". Where output is buffered, a
    // short text may meet that error only when it is flushed at the end, so that step has to be
    // checked as well.
    full.output_path = "/dev/full";
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"help"},
                                               {"--help"},
                                               {"build", "--help"},
                                               {"list", "--data-dir", data_dir},
                                               {"lookup", dictionary, "cat"},
                                               {"lookup", "--json", dictionary, "cat", "dog"},
                                               {"import", "edict", edict}}) {
        // The remainder keeps the index in range: for the single argument "help", 1 % 1 is 0 and
        // the name is simply shown twice.
        SCOPED_TRACE(arguments[0] + " " + arguments[1 % arguments.size()]);
        const ToolRun run = run_tool(arguments, full);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lines_in(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("kelmo-dict: standard output: "), std::string::npos) << run.err;
    }
}

// The receipt is all that is lost: the registration is saved and said on
// standard error, and the exit status says it held, so a retrying script
// does not register the file twice.
TEST(StandardOutputTest, ARegistrationSavedIsExitZeroWhenOnlyItsReceiptIsLost)
{
    TempFolder folder;
    const std::string dictionary = folder.file("words.dic");
    ASSERT_EQ(run_tool({"build", folder.write("words.tsv", WORDS), dictionary}).status, 0);
    const std::string data_dir = folder.file("data");
    ToolSetup full;
    full.output_path = "/dev/full";
    const ToolRun run = run_tool({"register", "Words", dictionary, "--data-dir", data_dir}, full);
    EXPECT_EQ(run.status, 0);
    // Both lines are compared in full and in order: first what failed, then what holds all the
    // same, with the slot and the file.
    EXPECT_EQ(run.err, "kelmo-dict: standard output: No space left on device\n"
                       "kelmo-dict: slot 0: Words is registered; " +
                           data_dir + "/Setting.dat is saved\n");
    // A second run with a working output reads the entry back, so the claim that it was saved is
    // tested and not just its wording.
    const ToolRun listed = run_tool({"list", "--data-dir", data_dir});
    EXPECT_NE(listed.out.find("0\t*\tused\tWords\t"), std::string::npos) << listed.out;
}

// faccessat lets root write anything; a file with no write bit for anyone
// was made read-only on purpose and is refused to root as well.
TEST(OutputFileTest, AnOutputWithNoWriteBitIsRefusedToRootToo)
{
    TempFolder folder;
    const std::string words = folder.write("words.tsv", WORDS);
    const std::string output = folder.write("read-only.dic", "old");
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    const ToolRun run = run_tool({"build", words, output});
    EXPECT_EQ(run.status, 2);
    // The whole message is compared, so the refusal must come from the permission and not from the
    // input or the building of the dictionary.
    EXPECT_EQ(run.err, "kelmo-dict: cannot write " + output + ": Permission denied\n");
    EXPECT_EQ(TempFolder::read(output), "old");
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"read-only.dic", "words.tsv"}));
}

}  // namespace
