// Input without end or with odd bytes: /dev/zero is read in bounded memory,
// any line end is a line end, lookup words are cut to what a lookup uses,
// and errors show only a short, escaped piece of what they echo.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Far below what an unbounded read gathers from /dev/zero in a second, far
// above what the tool needs (sanitizers included).
constexpr long MOST_RESIDENT_KB = 256 * 1024;

// Each test gets a fresh folder and a small dictionary of two entries. The member order matters:
// the initializer of `dictionary` calls built(), which writes into `folder`, so `folder` has to be
// declared first.
class OddInputTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string dictionary = built("apple\tfruit\napply\tuse\n");

    // The names words.tsv and words.dic are fixed, so a test that calls this again replaces the
    // dictionary the fixture made. EXPECT is used because ASSERT needs a function that returns
    // void.
    std::string built(const std::string& words)
    {
        const std::string path = folder.file("words.dic");
        EXPECT_EQ(run_tool({"build", folder.write("words.tsv", words), path}).status, 0);
        return path;
    }
};

TEST_F(OddInputTest, EndlessInputIsReadInBoundedMemory)
{
    ToolSetup quick;
    // Ten seconds is only an outer bound. Both commands must stop by themselves long before, which
    // `killed` being false confirms.
    quick.seconds = 10;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"build", "/dev/zero", folder.file("zero.dic")}, {"import", "edict", "/dev/zero"}}) {
        SCOPED_TRACE(arguments[0]);
        const ToolRun run = run_tool(arguments, quick);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kelmo-dict: /dev/zero: line 1: longer than any entry a dictionary can hold\n");
        EXPECT_LT(run.max_resident_kb, MOST_RESIDENT_KB);
    }
    // One endless line is one endless lookup word: read and dropped.
    ToolSetup zero;
    zero.input_path = "/dev/zero";
    // Here being killed is the expected result: the lookup has no reason to stop, so it must still
    // be reading after two seconds. What counts is the memory it held by then.
    zero.seconds = 2;
    const ToolRun lookup = run_tool({"lookup", "--stdin", dictionary}, zero);
    EXPECT_TRUE(lookup.killed);
    EXPECT_LT(lookup.max_resident_kb, MOST_RESIDENT_KB);
}

// A FIFO without a writer would hold open() forever: every command that
// opens a dictionary treats it at once as it treats a folder, and build,
// which reads its list twice, refuses it.
TEST_F(OddInputTest, AFifoIsRefusedAtOnceAsAFolderIs)
{
    const std::string fifo = folder.file("pipe.dic"), shelf = folder.file("shelf.dic");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(shelf.c_str(), 0700), 0);
    ToolSetup quick;
    quick.seconds = 10;
    // Takes the arguments by value, so the same list can be filled in twice, once with the FIFO
    // and once with the folder. Only an argument that is exactly FILE is replaced.
    const auto with = [](std::vector<std::string> arguments, const std::string& path) {
        for (std::string& argument : arguments)
            if (argument == "FILE")
                argument = path;
        return arguments;
    };
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"lookup", "FILE", "apple"},
             {"dump", "FILE"},
             {"info", "FILE"},
             {"export", "stardict", "FILE", folder.file("out")},
             {"register", "pipe", "FILE", "--data-dir", folder.file("data")},
             {"register", "pipe", "FILE", "--no-check", "--data-dir", folder.file("data")}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[arguments.size() - 1]);
        const ToolRun run = run_tool(with(arguments, fifo), quick);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.status, 2);
        // The expected text is not written out here: the same command is run on a folder, and the
        // folder's path in its message is exchanged for the FIFO's.
        std::string said_of_a_folder = run_tool(with(arguments, shelf), quick).err;
        // Each search starts again from the beginning. It ends because the FIFO's path does not
        // contain the folder's path; a replacement that did would be found again without end.
        for (std::size_t at; (at = said_of_a_folder.find(shelf)) != std::string::npos;)
            said_of_a_folder.replace(at, shelf.size(), fifo);
        EXPECT_EQ(run.err, said_of_a_folder);
    }
    // This covers the run with --no-check too: skipping the check of the content does not let a
    // FIFO into the settings.
    EXPECT_NE(::access(folder.file("data/Setting.dat").c_str(), F_OK), 0) << "nothing was registered";
    const ToolRun build = run_tool({"build", fifo, folder.file("built.dic")}, quick);
    EXPECT_FALSE(build.killed);
    EXPECT_EQ(build.status, 2);
    EXPECT_EQ(build.err, "kelmo-dict: " + fifo + ": not a regular file\n");
}

TEST_F(OddInputTest, ALookupWordIsCutTo256UnitsAndTheRestOfItsLineSkipped)
{
    // 300 units, then one whose fourth byte of UTF-8 ends the kept bytes.
    const std::string long_word(300, 'q');
    std::string wide_word;
    for (int i = 0; i < 300; ++i)
        wide_word += "\xF0\x9F\x98\x80";  // U+1F600, two units
    // Three lines go in and three answers must come out. If the rest of a cut line were not
    // skipped, the remaining 300 - 256 = 44 letters would be looked up as a word of their own.
    const ToolRun run =
        run_tool({"lookup", "--json", "--stdin", dictionary}, long_word + "\n" + wide_word + "\napply\n");
    // Finding "apply" does not make up for the two words that are missing: the status is 1.
    EXPECT_EQ(run.status, 1);
    std::string cut_wide;
    // The limit counts UTF-16 units, not characters or bytes: 256 units are 128 of these
    // characters, or 512 bytes of UTF-8.
    for (int i = 0; i < 128; ++i)
        cut_wide += "\xF0\x9F\x98\x80";
    // The answers come in the order of the input, and each shows the word as it was cut, not as it
    // was given.
    EXPECT_EQ(run.out, "{\"word\":\"" + std::string(256, 'q') +
                           "\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n"
                           "{\"word\":\"" +
                           cut_wide +
                           "\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n"
                           "{\"word\":\"apply\",\"found\":true,\"match\":\"exact\",\"start\":16,\"end\":27,\"entry\":"
                           "\"apply\\nuse\"}\n");
}

TEST_F(OddInputTest, CrLfLfAndALoneCrEachEndAWordListLine)
{
    // The ends are, in order, a lone CR, a CR LF, an LF, a CR that closes an empty line, and a
    // lone CR at the end of the file. The empty line adds no entry and is no error.
    const std::string path = built("cat\tanimal\rdog\tcanine\r\nemu\tbird\n\rfox\tred\r");
    const ToolRun run = run_tool({"lookup", path, "cat", "dog", "emu", "fox"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "cat\nanimal\n\ndog\ncanine\n\nemu\nbird\n\nfox\nred\n");
    // Line numbers count every kind of end.
    const ToolRun bad =
        run_tool({"build", folder.write("bad.tsv", "a\t1\rb\t2\r\n\rno tab\n"), folder.file("bad.dic")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 4: no TAB"), std::string::npos) << bad.err;
}

TEST_F(OddInputTest, ErrorsShowAShortEscapedPieceOfTheInput)
{
    std::string omegas;
    for (int i = 0; i < 60000; ++i)
        omegas += "\xCE\xA9";  // Ω, not in the Western table
    // The length 7 is given because the text holds a zero byte; without it the string would end
    // after the "x".
    const std::string headword = std::string("x\0\x1b[31m", 7) + omegas;
    const std::string list = folder.write("long.tsv", headword + "\ttext\n");
    std::string shown = "x\\x00\\x1b[31m";
    // The message keeps 60 characters of the input, counted before escaping: 7 from the start and
    // 53 omegas. A zero byte counts as one although it is shown as the four characters \x00.
    for (int i = 0; i < 60 - 7; ++i)
        shown += "\xCE\xA9";
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // In the second case "frob", the line break and "nicate" are 11 characters, so 49 of the 100
    // letters fit. In the last, an escape has two digits, so \x099 is a tab followed by a 9.
    const Case cases[] = {
        {{"build", "--format", "pdic4", "--encoding", "western", list, folder.file("long.dic")},
         "kelmo-dict: " + list + ": line 1: the headword \"" + shown + "...\" cannot be written in Western\n"},
        {{"frob\nnicate" + std::string(100, 'z')},
         "kelmo-dict: unknown command 'frob\\x0anicate" + std::string(49, 'z') + "...' (see \"kelmo-dict help\")\n"},
        {{"lookup", "--\x1b]0;title\x07", dictionary, "x"}, "kelmo-dict: unknown option '--\\x1b]0;title\\x07'\n"},
        {{"select", "\t9"}, "kelmo-dict: SLOT must be a number from 0 to 4, not '\\x099'\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Only the first line is compared, so more text may follow it. Without a line break, npos
        // + 1 wraps to 0 and the empty piece matches no case.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.expected);
    }
}

TEST_F(OddInputTest, ALongPathIsCutInMessagesLikeAWord)
{
    // 100 KB of path, a line break in it, and the name at its end.
    std::string long_path = folder.path() + "/start\n";
    // This is far above the 4096 bytes Linux allows for a path, so no command can open it and each
    // has to report it.
    while (long_path.size() < 100000)
        long_path += "folder/";
    long_path += "end.dic";
    // The long path stands in turn for a dictionary, an output, an input list and an output
    // folder.
    const std::vector<std::vector<std::string>> commands = {
        {"lookup", long_path, "apple"},
        {"dump", long_path},
        {"build", folder.write("w.tsv", "a\tb\n"), long_path},
        {"import", "edict", long_path},
        {"export", "stardict", dictionary, long_path},
    };
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments[0]);
        const ToolRun run = run_tool(arguments);
        EXPECT_EQ(run.status, 2);
        // This must stop the test: for an empty text, find() gives npos and size() - 1 wraps to
        // the same value, so the next check would pass.
        ASSERT_FALSE(run.err.empty());
        // The first line break is also the last character, so the message is one line and the
        // break inside the path was not printed raw.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err.substr(0, 300);
        EXPECT_LT(run.err.size(), 1000u);
        EXPECT_NE(run.err.find("start\\x0a"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("..."), std::string::npos) << run.err;
    }
}

TEST_F(OddInputTest, ATooSmallBlockSizeIsAUsageError)
{
    // words.tsv exists, since the fixture wrote it while building its dictionary, so a missing
    // input cannot be the cause of this refusal.
    const ToolRun run = run_tool({"build", "--block-size", "16", folder.file("words.tsv"), folder.file("small.dic")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelmo-dict: --block-size must be a number of bytes from 64 to 32767\n"
                       "usage: kelmo-dict build [options] INPUT OUTPUT\n");
}

}  // namespace
