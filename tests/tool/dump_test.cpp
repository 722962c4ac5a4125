// kelmo-dict dump: the word list a file was built from comes back, and
// building the dump again gives the same file; damage is named and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kelmo-dict/host_files.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

const std::string WORDS = "apple\tりんご。\\nA fruit; C:\\\\fruit\\\\.\n"
                          "apply\t適用する。\n"
                          "cat\t猫。\\nA small animal.\n"
                          "cattle\t牛。\n";

struct DumpCase {
    const char* name;
    std::vector<std::string> build_options;
};

// Every format, each read back with no option: type and encodings come from
// the file's bytes.
const DumpCase FORMATS[] = {
    {"pdic4-japanese", {"--format", "pdic4", "--encoding", "japanese"}},
    {"pdic4-wide-small-blocks", {"--format", "pdic4", "--block-size", "64", "--wide-block-numbers"}},
    {"pdic5", {"--format", "pdic5", "--block-size", "64"}},
    {"kdic-japanese", {"--format", "kdic", "--encoding", "japanese", "--record-size", "16"}},
    {"pdic4-text-order", {"--format", "pdic4", "--order", "text"}},
};

TEST(DumpTest, DumpsTheWordListAndRebuildsTheSameFile)
{
    TempFolder folder;
    const std::string input = folder.write("words.tsv", WORDS);
    for (const DumpCase& format : FORMATS) {
        SCOPED_TRACE(format.name);
        const std::string built = folder.file(std::string(format.name) + ".dic");
        ASSERT_EQ(run_tool(concat(concat({"build"}, format.build_options), {input, built})).status, 0);
        const ToolRun dumped = run_tool({"dump", built});
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        EXPECT_EQ(dumped.err, "");
        EXPECT_EQ(dumped.out, WORDS);

        const std::string list = folder.file(std::string(format.name) + ".tsv");
        ASSERT_EQ(run_tool({"dump", "--quiet", "--output", list, built}).status, 0);
        EXPECT_EQ(TempFolder::read(list), WORDS);
        const std::string again = folder.file(std::string(format.name) + "-again.dic");
        ASSERT_EQ(run_tool(concat(concat({"build"}, format.build_options), {list, again})).status, 0);
        EXPECT_EQ(TempFolder::read(again), TempFolder::read(built));
    }
}

// Lists and files larger than the pieces they are written in (a megabyte)
// come out whole and in order.
TEST(DumpTest, OutputsLargerThanOnePieceAreWhole)
{
    TempFolder folder;
    std::string words;
    for (int i = 0; words.size() < 3u << 20; ++i)
        words += "word" + std::to_string(100000 + i) + "\t" + std::string(700, static_cast<char>('a' + i % 26)) + "\n";
    const std::string input = folder.write("words.tsv", words);
    for (const char* format : {"pdic5", "kdic"}) {
        SCOPED_TRACE(format);
        const std::string built = folder.file(std::string(format) + ".dic");
        ASSERT_EQ(run_tool({"build", "--quiet", "--format", format, input, built}).status, 0);
        const std::string list = folder.file(std::string(format) + ".tsv");
        ASSERT_EQ(run_tool({"dump", "--quiet", "--output", list, built}).status, 0);
        EXPECT_TRUE(TempFolder::read(list) == words);
        const std::string again = folder.file(std::string(format) + "-again.dic");
        ASSERT_EQ(run_tool({"build", "--quiet", "--format", format, list, again}).status, 0);
        EXPECT_TRUE(TempFolder::read(again) == TempFolder::read(built));
    }
}

TEST(DumpTest, DamagedBlockIsNamedSkippedAndFailsTheRun)
{
    TempFolder folder;
    const std::string input = folder.write("words.tsv", WORDS);
    const std::string built = folder.file("small.dic");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", "--block-size", "64", input, built}).status, 0);
    std::string bytes = TempFolder::read(built);
    // The first entry length of data block 0 (after the header, one index
    // block, and the 2-byte leading field) now runs past the file.
    const std::size_t first_length = 256 + 64 + 2;
    bytes[first_length] = '\xFF';
    bytes[first_length + 1] = '\x7F';
    const std::string damaged = folder.write("damaged.dic", bytes);
    const ToolRun run = run_tool({"dump", damaged});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("block 0 entry 1 runs past the end of the file (skipped)"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("cattle\t牛。\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("apple"), std::string::npos);

    // A file with nothing left: nothing on standard output, and no null
    // pointer on the way there.
    const std::string one = folder.write("one.tsv", "apple\tfruit\n");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", "--block-size", "64", one, built}).status, 0);
    bytes = TempFolder::read(built);
    bytes[first_length] = '\xFF';
    bytes[first_length + 1] = '\x7F';
    const ToolRun empty = run_tool({"dump", folder.write("empty.dic", bytes)});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("0 entries dumped, 1 damaged parts"), std::string::npos) << empty.err;
    EXPECT_TRUE(write_standard_output({}));

    const std::string output = folder.file("out.tsv");
    EXPECT_EQ(run_tool({"dump", "--output", output, folder.write("not.dic", "neither format")}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace

#include "dictionary/word_list.h"
#include "kelmo-dict/dump_line.h"

namespace {

// The dump's one-pass line writer against the word list's own formatter.
TEST(DumpLineTest, SameBytesAsTheWordListFormatter)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"apple", u"fruit"},
        {u"caf\u00E9", u"line\r\nbreak, lone\rCR, lone\nLF, end\r"},
        {u"back\\slash", u"C:\\dir\\ and \\n literally"},
        {u"\u65E5\u672C", u"\U0001F600 pair, lone \xD800 and \xDC00 surrogates, \uFFFF"},
        {u"x", u""},
        {u"runs", u"seven u\u00E9 then eight plain units, a\\b, c\r\nd, \u0080\u007F and \u00FF"},
        {u"", u"empty headword"},
        {u"tab\there", u"refused"},
        {u"line\nbreak", u"refused"},
    };
    for (const auto& [headword, text] : cases) {
        std::string expected, got = "kept";
        const bool formatted = format_word_list_line(headword, text, expected);
        EXPECT_EQ(append_dump_line(got, headword, text), formatted);
        EXPECT_EQ(got, formatted ? "kept" + expected : "kept");
    }
}

// Long texts go through the writer sixteen units at a time: every kind of
// unit that is not plain, at every place in and across those pieces.
TEST(DumpLineTest, UnitsThatAreNotPlainAtEveryPlaceOfALongText)
{
    const std::u16string odd[] = {u"\r",     u"\n",     u"\r\n",   u"\\",     u"\u0080",     u"\u00FF",      u"\u0100",
                                  u"\u7FFF", u"\u8000", u"\uFFFF", u"\xD800", u"\U0001F600", u"\u65E5\u672C"};
    for (const std::u16string& unit : odd) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::u16string text(40, u'a');
            text.insert(at, unit);
            std::string expected, got;
            ASSERT_TRUE(format_word_list_line(u"w", text, expected));
            ASSERT_TRUE(append_dump_line(got, u"w", text));
            ASSERT_EQ(got, expected) << "at " << at;
        }
    }
}

}  // namespace

namespace {

// On a terminal the long commands show one updating line on standard error;
// --quiet and a pipe show none. `script` gives the tool a terminal.
TEST(ProgressLineTest, ShownOnATerminalOnlyAndNotWithQuiet)
{
    if (std::system("script --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1)";
    TempFolder folder;
    const std::string input = folder.write("words.tsv", WORDS);
    const std::string built = folder.file("words.dic");
    const auto on_terminal = [&](const std::string& arguments) {
        return shell_output("script -qec '" KELMO_DICT_PATH " " + arguments + "' /dev/null");
    };
    for (const std::string& command :
         {"build " + input + " " + built, "dump --output " + folder.file("o.tsv") + " " + built,
          "export stardict " + built + " " + folder.path()}) {
        SCOPED_TRACE(command);
        const std::string shown = on_terminal(command);
        EXPECT_NE(shown.find("kelmo-dict: 4 entries"), std::string::npos) << shown;
        EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
        const std::string quiet = on_terminal(command + " --quiet");
        EXPECT_EQ(quiet.find("entries"), std::string::npos) << quiet;
    }
    EXPECT_EQ(run_tool({"dump", built}).err, "");
}

}  // namespace
