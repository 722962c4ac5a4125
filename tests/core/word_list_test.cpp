/*
 * Checks the word list format, one headword, TAB and text per line, in both directions, and the
 * LineReader that cuts input into lines of bounded length. Parsing turns UTF-8 into UTF-16 entries
 * with line numbers, or gives an error naming the line; formatting must write lines that parse
 * back. The reader is run over text in memory and over an open file, with the same rules for line
 * ends.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "support/temp_folder.h"

namespace {

// EXPECT is used because a gtest ASSERT cannot leave a function that returns a value. Callers
// therefore check the size before they index the entries.
std::vector<WordListEntry> parse_ok(const std::string& list)
{
    std::vector<WordListEntry> entries;
    std::string error;
    EXPECT_TRUE(parse_word_list(list, entries, error)) << error;
    return entries;
}

TEST(WordList, ParsesLinesWithEscapesAndLineNumbers)
{
    const std::vector<WordListEntry> entries = parse_ok("\xEF\xBB\xBF"
                                                        "cat\tanimal\\nmammal\r\n"
                                                        "\n"
                                                        "path\tC:\\\\new \\t stays\n"
                                                        "tabs\ta\tb\\\n"
                                                        "caf\xC3\xA9\t\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].headword, u"cat");
    EXPECT_EQ(entries[0].text, u"animal\r\nmammal");
    EXPECT_EQ(entries[0].line, 1);
    EXPECT_EQ(entries[1].text, u"C:\\new \\t stays");  // two backslashes are one; "\t" is not an escape
    EXPECT_EQ(entries[1].line, 3);
    EXPECT_EQ(entries[2].text, u"a\tb\\");  // later TABs and a trailing backslash belong to the text
    EXPECT_EQ(entries[3].headword, u"caf\u00E9");
    // U+1F600 lies beyond the BMP and becomes a surrogate pair.
    EXPECT_EQ(entries[3].text, u"\u65E5\u672C \xD83D\xDE00");
    EXPECT_EQ(entries[3].line, 5);
}

TEST(WordList, ErrorsNameTheLineAndLeaveEntriesAlone)
{
    struct Case {
        const char* list;
        const char* error;
    } cases[] = {
        {"ok\t1\nno tab here\n", "line 2: no TAB between headword and text"},
        {"ok\t1\n\tno headword\n", "line 2: empty headword"},
        {"a\t\x80\n", "line 1: invalid UTF-8"},              // stray trail byte
        {"a\t1\nb\t\xC3\n", "line 2: invalid UTF-8"},        // missing trail byte at the end
        {"a\t\xC3(\n", "line 1: invalid UTF-8"},             // trail byte replaced
        {"a\t\xC0\x80\n", "line 1: invalid UTF-8"},          // overlong NUL
        {"a\t\xE0\x80\xAF\n", "line 1: invalid UTF-8"},      // overlong slash
        {"a\t\xED\xA0\x80\n", "line 1: invalid UTF-8"},      // encoded surrogate
        {"a\t\xF4\x90\x80\x80\n", "line 1: invalid UTF-8"},  // above U+10FFFF
        {"a\t\xFF\n", "line 1: invalid UTF-8"},
        {"\n\n\r\nx\n", "line 4: no TAB between headword and text"},
        {"a\t1\rb\t2\r\rx\n", "line 4: no TAB between headword and text"},  // lone CRs end lines too
    };
    for (const Case& c : cases) {
        // The entry put in beforehand must survive, even where a valid line comes before the bad
        // one: a failed parse hands over no partial result.
        std::vector<WordListEntry> entries = {{u"keep", u"me", 9}};
        std::string error;
        EXPECT_FALSE(parse_word_list(c.list, entries, error)) << c.list;
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].headword, u"keep");
    }
}

TEST(WordList, FormattedLinesParseBackToTheSameEntry)
{
    struct Case {
        std::u16string headword, text, expected_text;
        std::string line;
    };
    // Backslashes are doubled in the text but not in the headword. LF, CR and CR LF are all
    // written as the escape \n and come back as CR LF, so the "lf" text returns changed, hence the
    // separate expected_text.
    const std::vector<Case> cases = {
        {u"cat", u"animal\r\nmammal", u"animal\r\nmammal", "cat\tanimal\\nmammal\n"},
        {u"a\\b", u"back\\slash \\n literal", u"back\\slash \\n literal", "a\\b\tback\\\\slash \\\\n literal\n"},
        {u"lf", u"one\ntwo\rthree\r\n", u"one\r\ntwo\r\nthree\r\n", "lf\tone\\ntwo\\nthree\\n\n"},
        {u"\u65E5", u"tab\tinside", u"tab\tinside", "\xE6\x97\xA5\ttab\tinside\n"},
        {u"empty", u"", u"", "empty\t\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(format_word_list_line(c.headword, c.text, line));
        EXPECT_EQ(line, c.line);
        const std::vector<WordListEntry> entries = parse_ok(line);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].headword, c.headword);
        EXPECT_EQ(entries[0].text, c.expected_text);
    }
    // An empty headword is refused by the parser, and a TAB or line end inside one would split the
    // line in the wrong place. On refusal the output is emptied, so no stale line can be written
    // by mistake.
    for (const char16_t* headword : {u"", u"a\tb", u"a\nb", u"a\rb"}) {
        std::string line = "stale";
        EXPECT_FALSE(format_word_list_line(headword, u"text", line));
        EXPECT_TRUE(line.empty());
    }
}

// Both vectors run in step: cut[i] tells whether lines[i] was shortened.
struct Split {
    std::vector<std::string> lines;
    std::vector<bool> cut;
};

Split split(LineReader& reader)
{
    Split out;
    std::string line;
    while (reader.next(line)) {
        out.lines.push_back(line);
        // was_cut() speaks of the line just read, so it is asked before the next call.
        out.cut.push_back(reader.was_cut());
    }
    // Checked after the loop, so that a read error does not pass for the end of the input.
    EXPECT_EQ(reader.error_code(), 0);
    return out;
}

TEST(LineReader, EndsLinesAsAskedAndKeepsAtMostTheBound)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* input;
        LineEnds ends;
        Lines lines;
    } cases[] = {
        {"", LineEnds::any, {}},
        {"a\nb", LineEnds::any, {"a", "b"}},
        {"a\r\nb\n", LineEnds::any, {"a", "b"}},
        {"a\rb\r", LineEnds::any, {"a", "b"}},
        {"a\r\rb\n\r\n", LineEnds::any, {"a", "", "b", ""}},
        {"a\r\nb\rc", LineEnds::lf, {"a\r", "b\rc"}},
        {"\n\n", LineEnds::lf, {"", ""}},
    };
    // A line end closes a line and does not open another: "a\r\nb\n" gives two lines, not three.
    // With LineEnds::lf a CR is ordinary content and stays in the line.
    for (const Case& c : cases) {
        LineReader reader(c.input, 100, c.ends);
        EXPECT_EQ(split(reader).lines, c.lines) << c.input;
    }
    // A cut line gives its first bytes; the next line starts after its end.
    LineReader bounded(std::string_view("abcdefgh\r\nxy\nlonger\n"), 4, LineEnds::any);
    const Split pieces = split(bounded);
    EXPECT_EQ(pieces.lines, (Lines{"abcd", "xy", "long"}));
    EXPECT_EQ(pieces.cut, (std::vector<bool>{true, false, true}));
    // Counts lines of the input, so the dropped rest of a cut line adds nothing.
    EXPECT_EQ(bounded.line_number(), 3);
}

// A file read in pieces: a CR LF split between two reads is one line end,
// and a line far longer than the bound is held no longer than the bound.
TEST(LineReader, ReadsAFileInPiecesWithTheSameLines)
{
    TempFolder folder;
    // Puts the CR at byte 65536 and the LF at byte 65537, so a reader fetching 64 KiB at a time
    // meets them in different reads.
    const std::string first(65535, 'a');
    const std::string path = folder.write("lines.txt", first + "\r\n" + "b\r" + std::string(300000, 'c') + "\nd");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The bound lets the 65535 bytes of the first line through whole and cuts the 300000 of the
    // third. The descriptor stays the test's own to close.
    LineReader reader(fd, 70000, LineEnds::any);
    const Split pieces = split(reader);
    ::close(fd);
    ASSERT_EQ(pieces.lines.size(), 4u);
    EXPECT_EQ(pieces.lines[0], first);
    EXPECT_EQ(pieces.lines[1], "b");
    EXPECT_EQ(pieces.lines[2], std::string(70000, 'c'));
    EXPECT_EQ(pieces.lines[3], "d");
    EXPECT_EQ(pieces.cut, (std::vector<bool>{false, false, true, false}));

    // An over-long line is named; the list is not parsed further.
    std::vector<WordListEntry> entries;
    std::string error;
    // The long line has no TAB either, yet its length is what gets reported.
    EXPECT_FALSE(parse_word_list("a\tb\n" + std::string(WORD_LIST_LINE_BYTES + 1, 'x') + "\n", entries, error));
    EXPECT_EQ(error, "line 2: longer than any entry a dictionary can hold");
    // "a", the TAB and the x's make exactly WORD_LIST_LINE_BYTES; the line end is not counted, so
    // this is the longest line that passes.
    EXPECT_TRUE(parse_word_list("a\t" + std::string(WORD_LIST_LINE_BYTES - 2, 'x') + "\n", entries, error)) << error;
}

}  // namespace
