// kelmo-dict info and the content detection that lookup and register use:
// type from the bytes, encodings guessed, index orders as the block choice
// sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Shift-JIS bytes order these differently from their characters: ー (81 5B)
// is the smallest byte string but the largest character; 漢 (8A BF) comes
// before 丁 (92 9A) in bytes, after it in characters. Long texts put each
// entry in a block of its own.
const std::string JAPANESE = "一\t数の一。ひとつ、ひとり、はじめ。\n"
                             "丁\t数の四番目。ちょう、てい。\n"
                             "漢\t中国の古い王朝。おとこ。\n"
                             "あ\t平仮名の一番目。感動のことば。\n"
                             "ー\t長音の記号。音をのばす。\n";
// Every headword has a letter outside ASCII; without such bytes the encoding guess would have
// little to go on.
const std::string WESTERN = "café\tA small restaurant serving coffee.\nnaïve\tSimple, without guile.\n"
                            "Zürich\tA city in Switzerland.\n";

// The line break before the key keeps "format" from matching inside another line, so the caller
// must put one before the report for its first line to be found. A missing key gives a marker such
// as "(no entries)", which a test can tell from an empty value.
std::string line_of(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find("\n" + key + ": ");
    if (at == std::string::npos)
        return "(no " + key + ")";
    // The 3 covers the line break, the colon and the space: for "\nformat: PDIC 4" at 0 the value
    // starts at 6 + 3 = 9.
    const std::size_t start = at + key.size() + 3;
    return text.substr(start, text.find('\n', start) - start);
}

// The report less its "entries" and "damaged ..." lines.
std::string without_counts(const std::string& report)
{
    std::string kept;
    for (std::size_t start = 0; start < report.size();) {
        // The end lies just past the line break. Without a final one, find gives npos, which min
        // cuts to the last character, so the loop still ends.
        const std::size_t end = std::min(report.find('\n', start), report.size() - 1) + 1;
        const std::string line = report.substr(start, end - start);
        if (line.rfind("entries: ", 0) != 0 && line.rfind("damaged ", 0) != 0)
            kept += line;
        start = end;
    }
    return kept;
}

// One dictionary to build and what info must say about it.
struct InfoCase {
    const char* name;
    // Also tells which list a case uses: the test compares this address, not the content.
    const std::string* words;
    std::vector<std::string> options;
    std::string format, index_encoding, term_encoding;
    // Pairs of an encoding and the start of its "index order" line; the test adds the words that
    // end each line.
    std::vector<std::pair<std::string, std::string>> orders;
};

TEST(InfoTest, FormatsEncodingsAndIndexOrders)
{
    TempFolder folder;
    const std::string japanese = folder.write("japanese.tsv", JAPANESE);
    const std::string western = folder.write("western.tsv", WESTERN);
    // In the text-order case あ (U+3042) comes before ー (U+30FC), but their Shift-JIS bytes 82 A0
    // and 81 5B go down. So the Japanese reading finds code-unit order, while the Western one
    // finds neither order and reaches one entry of five.
    const InfoCase cases[] = {
        {"Shift-JIS in byte order",
         &JAPANESE,
         {"--format", "pdic4", "--block-size", "64"},
         "PDIC 4",
         "japanese",
         "japanese",
         // The readers search a Japanese index in byte order by its bytes.
         {{"western", "code-unit and byte order; 5 of 5"}, {"japanese", "byte order; 5 of 5"}}},
        {"Shift-JIS in text order",
         &JAPANESE,
         {"--format", "pdic4", "--block-size", "64", "--order", "text"},
         "PDIC 4",
         "japanese",
         "japanese",
         {{"western", "neither; 1 of 5"}, {"japanese", "code-unit order; 5 of 5"}}},
        {"KDIC Shift-JIS",
         &JAPANESE,
         {"--format", "kdic", "--record-size", "16"},
         "KDIC",
         "japanese",
         "japanese",
         {{"japanese", "byte order; 5 of 5"}}},
        {"Western",
         &WESTERN,
         {"--format", "pdic4", "--encoding", "western", "--block-size", "64"},
         "PDIC 4",
         "western",
         "western",
         {{"western", "code-unit and byte order; 3 of 3"}}},
        {"PDIC 5",
         &JAPANESE,
         {"--format", "pdic5", "--block-size", "64"},
         "PDIC 5",
         "unicode",
         "unicode",
         {{"unicode", "code-unit and byte order; 5 of 5"}}},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.words == &JAPANESE ? japanese : western;
        // No file-name ending: the content tells the type.
        const std::string file = folder.file(std::string(c.name).substr(0, 5) + std::to_string(&c - cases));
        std::vector<std::string> build = {"build"};
        build.insert(build.end(), c.options.begin(), c.options.end());
        build.insert(build.end(), {input, file});
        ASSERT_EQ(run_tool(build).status, 0);
        const ToolRun info = run_tool({"info", file});
        ASSERT_EQ(info.status, 0) << info.err;
        // Lets line_of find the first line of the report as well.
        const std::string text = "\n" + info.out;
        EXPECT_EQ(line_of(text, "format"), c.format);
        EXPECT_EQ(line_of(text, "entries"), "(no entries)") << "counted only on request";
        const ToolRun counted = run_tool({"info", "--count", file});
        EXPECT_EQ(line_of("\n" + counted.out, "entries"), c.words == &JAPANESE ? "5" : "3");
        // Compares whole reports, so a counted run may not reorder or reword the other lines
        // either.
        EXPECT_EQ(without_counts(counted.out), info.out) << "the count adds lines and changes none";
        EXPECT_EQ(line_of(text, "index encoding"), c.index_encoding);
        EXPECT_EQ(line_of(text, "term encoding"), c.term_encoding);
        for (const auto& [encoding, order] : c.orders)
            EXPECT_EQ(line_of(text, "index order, " + encoding), order + " reached by their first headword");

        const ToolRun json = run_tool({"info", "--json", file});
        // Searching backwards from position 0 can match only at the very start, so nothing may be
        // printed before the object.
        EXPECT_EQ(json.out.rfind("{\"file\":", 0), 0u) << json.out;
        EXPECT_NE(json.out.find("\"format\":\"" + c.format + "\""), std::string::npos) << json.out;

        // lookup takes the guess; the dump gives the list back.
        const ToolRun dumped = run_tool({"dump", file});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        // Only the sizes are compared, because the dump need not keep the list's order: in byte
        // order ー comes first, while the list starts with 一.
        EXPECT_EQ(dumped.out.size(), c.words->size());
    }
}

TEST(InfoTest, LookupAndRegisterTakeTheGuessAndExplicitOptionsWin)
{
    TempFolder folder;
    const std::string western = folder.write("western.tsv", WESTERN);
    const std::string japanese = folder.write("japanese.tsv", JAPANESE);
    const std::string western_file = folder.file("western.dic");
    const std::string japanese_file = folder.file("japanese.dic");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", "--encoding", "western", western, western_file}).status, 0);
    ASSERT_EQ(run_tool({"build", "--format", "kdic", "--encoding", "japanese", japanese, japanese_file}).status, 0);

    EXPECT_EQ(run_tool({"lookup", western_file, "café"}).out, "café\nA small restaurant serving coffee.\n");
    EXPECT_EQ(run_tool({"lookup", japanese_file, "漢"}).out, "漢\n中国の古い王朝。おとこ。\n");
    // Read as Shift-JIS on request, the Western letters are lost.
    const ToolRun forced = run_tool({"lookup", "--page", "--term-encoding", "japanese", western_file, "café"});
    // The page also holds the entry for naïve, whose ASCII text reads the same in both encodings.
    // Finding it shows that the page was printed and only the accented letters suffered.
    EXPECT_NE(forced.out.find("Simple, without guile."), std::string::npos) << forced.out;
    // é is the single byte E9 in Western, which Shift-JIS takes as the first half of a two-byte
    // character.
    EXPECT_EQ(forced.out.find("café"), std::string::npos) << forced.out;

    const std::string data = folder.file("data");
    ASSERT_EQ(run_tool({"register", "W", western_file, "--data-dir", data}).status, 0);
    // Only the index encoding is given, so the term encoding must still come from the guess. The
    // list below therefore shows western, then japanese.
    ASSERT_EQ(run_tool({"register", "J", japanese_file, "--data-dir", data, "--index-encoding", "western"}).status, 0);
    const ToolRun list = run_tool({"list", "--data-dir", data});
    // The tab before the name and the line break after the type make the match cover whole fields.
    // The type was not given to register either; it comes from the file's content.
    EXPECT_NE(list.out.find("\tW\t" + western_file + "\twestern\twestern\tpdic\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\tJ\t" + japanese_file + "\twestern\tjapanese\tkdic\n"), std::string::npos) << list.out;
}

}  // namespace
