// kelmo-dict lookup as scripts see it: output bytes, exit statuses, words
// from standard input, and the messages on standard error.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

using namespace std::string_literals;

// A PDIC version 4 file with one data block: "apple" / "fruit", then "apply" /
// "use" stored with a prefix count of 4. Made by hand so that the page, and
// so every byte the tool prints, is known exactly.
std::string two_entry_pdic()
{
    std::string file(256, '\0');
    file.replace(0, 4, "PDIC");
    auto put16 = [&file](std::size_t at, unsigned value) {
        file[at] = static_cast<char>(value & 0xFF);
        file[at + 1] = static_cast<char>(value >> 8);
    };
    put16(140, 0x0400);  // version
    put16(142, 64);      // longest headword
    put16(144, 256);     // longest text
    put16(146, 256);     // block size
    put16(148, 1);       // index blocks
    std::string index = "\0\0apple\0\0\0\0\0"s;
    index.resize(256, '\0');
    std::string block = "\x01\x00"
                        "\x0C\x00\x00"
                        "apple\0"
                        "\0"
                        "fruit"
                        "\x06\x00\x04"
                        "y\0"
                        "\0"
                        "use"
                        "\x00\x00"s;
    block.resize(256, '\0');
    return file + index + block;
}

std::string utf16le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

const std::string NUL_UNIT("\0\0", 2);

class LookupTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string dictionary = folder.write("two.dic", two_entry_pdic());
};

TEST_F(LookupTest, PrintsEachEntryWithLineBreaksOrNoWord)
{
    const ToolRun found = run_tool({"lookup", dictionary, "apply"});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "apply\nuse\n");
    EXPECT_EQ(found.err, "");

    const ToolRun mixed = run_tool({"lookup", dictionary, "apple", "zebra", "applesauce"});
    EXPECT_EQ(mixed.status, 1);
    // A longer word lands on the line that begins with most of it, marked.
    EXPECT_EQ(mixed.out, "apple\nfruit\n\nno word\n\n[prefix]\napply\nuse\n");

    const ToolRun page = run_tool({"lookup", "--page", dictionary, "apply"});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.out, "apple\nfruit\n\napply\nuse\n");
}

TEST_F(LookupTest, RawWritesTheUnitsAsInMemoryWithOneNulEach)
{
    const ToolRun entries = run_tool({"lookup", "--raw", dictionary, "apply", "zebra", "apple"});
    EXPECT_EQ(entries.status, 1);
    EXPECT_EQ(entries.out, utf16le(u"apply\r\nuse\r") + NUL_UNIT + NUL_UNIT + utf16le(u"apple\r\nfruit\r") + NUL_UNIT);

    const ToolRun page = run_tool({"lookup", "--raw", "--page", dictionary, "zebra"});
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.out, utf16le(u"apple\r\nfruit\r\n\r\napply\r\nuse\r\n\r\n") + NUL_UNIT);
}

TEST_F(LookupTest, JsonGivesOneObjectPerWord)
{
    const ToolRun run = run_tool({"lookup", "--json", dictionary, "apply", "zebra"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "{\"word\":\"apply\",\"found\":true,\"match\":\"exact\",\"start\":16,\"end\":27,\"entry\":\"apply\\nuse\"}\n"
        "{\"word\":\"zebra\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n");
}

// The page is "apple\r\nfruit\r\n\r\napply\r\nuse\r\n\r\n".
TEST_F(LookupTest, MatchSaysHowTheEntryWasFoundAndExactTakesOnlyTheWordsOwn)
{
    struct Case {
        const char* word;
        const char* match;
        const char* text;  // the text output
    };
    const Case cases[] = {
        {"apply", "exact", "apply\nuse\n"},
        {"apple", "exact", "apple\nfruit\n"},
        {"appl", "prefix", "[prefix]\napple\nfruit\n"},  // the page's first headword starts with it
        {"applesauce", "prefix", "[prefix]\napply\nuse\n"},
        {"use", "line", "[line]\nuse\n"},
        {"fruity", "line", "[line]\nfruit\n"},
        {"apply\n", "prefix", "[prefix]\napply\nuse\n"},  // a line break is part of the word
        {"Apple", "none", "no word\n"},
        {"", "none", "no word\n"},  // the locating's first entry is no answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const bool found = std::string(c.match) != "none";
        const ToolRun json = run_tool({"lookup", "--json", dictionary, c.word});
        EXPECT_EQ(json.status, found ? 0 : 1);
        EXPECT_NE(
            json.out.find(std::string("\"found\":") + (found ? "true" : "false") + ",\"match\":\"" + c.match + "\""),
            std::string::npos)
            << json.out;
        const ToolRun text = run_tool({"lookup", dictionary, c.word});
        EXPECT_EQ(text.status, found ? 0 : 1);
        EXPECT_EQ(text.out, c.text);

        const bool exact = std::string(c.match) == "exact";
        const ToolRun only_exact = run_tool({"lookup", "--exact", "--json", dictionary, c.word});
        EXPECT_EQ(only_exact.status, exact ? 0 : 1);
        EXPECT_NE(
            only_exact.out.find(exact ? "\"match\":\"exact\"" : "\"found\":false,\"match\":\"none\",\"start\":null"),
            std::string::npos)
            << only_exact.out;
    }
    // The whole page is shown also when nothing matched; the marker says so.
    const ToolRun page = run_tool({"lookup", "--page", "--exact", dictionary, "appl"});
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.out, "[none]\napple\nfruit\n\napply\nuse\n");
}

TEST_F(LookupTest, WordsAreTakenAsGivenAfterDoubleDashAndFromStdin)
{
    // "-x" is a word after "--", an unknown option before it.
    const ToolRun dashed = run_tool({"lookup", dictionary, "--", "-x", "--json"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.out, "no word\n\nno word\n");
    const ToolRun option = run_tool({"lookup", dictionary, "-x"});
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("unknown option '-x'"), std::string::npos);

    // An empty line is the empty word, which finds nothing, and the lines
    // after it are still looked up; the CR of a CR LF is no part of the word,
    // a CR inside a line is; the last line needs no LF.
    const ToolRun lines = run_tool({"lookup", "--json", "--stdin", dictionary}, "apply\n\nap\rple\napple\r\n\r\nzebra");
    EXPECT_EQ(lines.status, 1);
    EXPECT_EQ(
        lines.out,
        "{\"word\":\"apply\",\"found\":true,\"match\":\"exact\",\"start\":16,\"end\":27,\"entry\":\"apply\\nuse\"}\n"
        "{\"word\":\"\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n"
        "{\"word\":\"ap\\rple\",\"found\":true,\"match\":\"prefix\",\"start\":16,\"end\":27,\"entry\":\"apply\\nuse\"}"
        "\n"
        "{\"word\":\"apple\",\"found\":true,\"match\":\"exact\",\"start\":0,\"end\":13,\"entry\":\"apple\\nfruit\"}\n"
        "{\"word\":\"\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n"
        "{\"word\":\"zebra\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n");

    // Line breaks and control characters in an argument stay in the word.
    const ToolRun controls = run_tool({"lookup", "--json", dictionary, "apply\n", "\x01\tx"});
    EXPECT_EQ(controls.status, 1);
    EXPECT_EQ(
        controls.out,
        "{\"word\":\"apply\\n\",\"found\":true,\"match\":\"prefix\",\"start\":16,\"end\":27,\"entry\":\"apply\\nuse\"}"
        "\n"
        "{\"word\":\"\\u0001\\tx\",\"found\":false,\"match\":\"none\",\"start\":null,\"end\":null,\"entry\":\"\"}\n");

    // Arguments come first, then standard input; the empty argument is a
    // word, which finds nothing.
    const ToolRun both = run_tool({"lookup", "--stdin", dictionary, ""}, "apply\n");
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.out, "no word\n\napply\nuse\n");
}

TEST_F(LookupTest, UsageErrorsAndUnreadableFilesExitTwoWithOneLine)
{
    const std::string not_pdic = folder.write("notes.txt", "just some text\n");
    const std::string pdic_named_pdb = folder.write("two.pdb", two_entry_pdic());
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"lookup", folder.file("missing.dic"), "apple"}, folder.file("missing.dic") + ": No such file or directory"},
        {{"lookup", not_pdic, "apple"}, not_pdic + ": not a PDIC or KDIC dictionary"},
        {{"lookup", "--type", "kdic", pdic_named_pdb, "apple"}, pdic_named_pdb + ": not a KDIC dictionary"},
        {{"lookup", "--type", "kdic", dictionary, "apple"}, dictionary + ": not a KDIC dictionary"},
        {{"lookup", "--type", "palm", dictionary, "apple"}, "unknown type 'palm'"},
        {{"lookup", "--term-encoding", "latin1", dictionary, "apple"}, "unknown encoding 'latin1'"},
        {{"lookup", dictionary}, "needs a FILE and at least one WORD"},
        {{"lookup", "--raw", "--json", dictionary, "apple"}, "cannot be combined"},
        {{"lookup", "--type"}, "option '--type' needs a value"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find("kelmo-dict: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The content tells the type, whatever the name says.
    EXPECT_EQ(run_tool({"lookup", pdic_named_pdb, "apple"}).status, 0);
}

TEST(ToolHelpTest, HelpListsCommandsAndEachCommandExplainsItself)
{
    const ToolRun overview = run_tool({"help"});
    EXPECT_EQ(overview.status, 0);
    for (const char* name : {"lookup", "build", "import", "register", "select", "unregister", "list"})
        EXPECT_NE(overview.out.find(std::string("  ") + name), std::string::npos) << name;

    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"lookup", "--help"}, {"help", "lookup"}, {"lookup", "x.dic", "-h"}}) {
        const ToolRun run = run_tool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: kelmo-dict lookup ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--stdin"), std::string::npos);
    }
    EXPECT_EQ(run_tool({}).status, 2);
    const ToolRun unknown = run_tool({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
}

}  // namespace
