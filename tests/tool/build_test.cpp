// kelmo-dict build: word lists become dictionaries that the readers take,
// byte for byte the same each time; bad lines are named and leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// In the file, \n is a backslash and an n, the list's escape for a line break, and a doubled
// backslash stands for one. The entries are not sorted: cat comes before apple, so lookups cannot
// lean on the input order.
const std::string WORDS = "cat\t猫。\\nA small animal.\n"
                          "apple\tりんご。\\nA fruit; C:\\\\fruit\\\\.\n"
                          "apply\t適用する。\n"
                          "cattle\t牛。\n";

// One build variant and the options its lookup needs; an empty lookup list means that the tool's
// defaults must be enough to read the file.
struct FormatCase {
    const char* name;
    std::vector<std::string> build_options;
    std::vector<std::string> lookup_options;
};

// The 64-byte blocks and the record size of 16 are small settings, so even these four entries
// exercise the block and record layout.
const FormatCase FORMATS[] = {
    {"pdic4-japanese", {"--format", "pdic4", "--encoding", "japanese"}, {"--term-encoding", "japanese"}},
    {"pdic4-wide", {"--format", "pdic4", "--block-size", "64", "--wide-block-numbers"}, {}},
    {"pdic5", {"--format", "pdic5"}, {"--term-encoding", "western"}},
    {"kdic-japanese", {"--format", "kdic", "--encoding", "japanese"}, {"--type", "kdic"}},
    {"kdic-small-records", {"--format", "kdic", "--record-size", "16"}, {"--type", "kdic"}},
};

TEST(BuildTest, EveryFormatLooksUpAndBuildsIdenticallyTwice)
{
    TempFolder folder;
    const std::string input = folder.write("words.tsv", WORDS);
    for (const FormatCase& format : FORMATS) {
        SCOPED_TRACE(format.name);
        const std::string first = folder.file(std::string(format.name) + "-1.dic");
        const std::string second = folder.file(std::string(format.name) + "-2.dic");
        // Same input and options, two output names: a difference between the files can only come
        // from the build itself.
        for (const std::string& output : {first, second}) {
            const ToolRun built = run_tool(concat(concat({"build"}, format.build_options), {input, output}));
            ASSERT_EQ(built.status, 0) << built.err;
            EXPECT_EQ(built.err, "");
        }
        EXPECT_EQ(TempFolder::read(first), TempFolder::read(second));

        // dog is in no list, so the run ends with status 1, yet the two words that were found are
        // still printed in full before "no word".
        const ToolRun run = run_tool(concat(concat({"lookup"}, format.lookup_options), {first, "cat", "apple", "dog"}));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out, "cat\n猫。\nA small animal.\n\napple\nりんご。\nA fruit; C:\\fruit\\.\n\nno word\n");
    }
}

TEST(BuildTest, WesternTextKeepsItsLatinLetters)
{
    TempFolder folder;
    const std::string input = folder.write("words.tsv", "café\tA small restaurant.\nnaïve\tSimple.\n");
    // pdic5 is absent because it refuses --encoding western, as
    // OptionsThatDoNotFitTheFormatAreUsageErrors checks.
    for (const char* format : {"pdic4", "kdic"}) {
        const std::string output = folder.file(std::string("western.") + format);
        ASSERT_EQ(run_tool({"build", "--format", format, "--encoding", "western", input, output}).status, 0);
        // Wrapping one side in std::string compares the characters; two const char pointers would
        // compare addresses.
        const ToolRun run = run_tool({"lookup", "--type", format == std::string("kdic") ? "kdic" : "pdic",
                                      "--term-encoding", "western", output, "naïve"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "naïve\nSimple.\n") << format;
    }
}

TEST(BuildTest, BadLinesAreNamedAndNothingIsLeftBehind)
{
    // message is what must follow the input path and ": " on standard error; it may be just the
    // start of the full message.
    struct Case {
        std::string input;
        std::vector<std::string> options;
        const char* message;
    };
    // One copy is already too much for a pdic5 entry; the KDIC case joins two, 80,000 letters, to
    // pass its record limit.
    const std::string long_text(40000, 'x');
    const Case cases[] = {
        {"good\tline\nbad \xFF\tline\n", {}, "line 2: invalid UTF-8"},
        {"good\tline\n\tno headword\n", {}, "line 2: empty headword"},
        {"good\tline\nno tab here\n", {}, "line 2: no TAB"},
        {"good\tline\n\n猫\tcat\n",
         {"--format", "pdic4", "--encoding", "western"},
         "line 3: the headword \"猫\" cannot be written in Western"},
        {"good\tline\ncafé\tplace\n",
         {"--format", "kdic", "--encoding", "japanese"},
         "line 2: the headword \"café\" cannot be written in Shift-JIS"},
        {"good\tline\ncat\tcafé\n",
         {"--format", "pdic4"},
         "line 2: the text of \"cat\" cannot be written in Shift-JIS"},
        {"good\tline\nlong\t" + long_text + "\n", {"--format", "pdic5"}, "line 2: \"long\""},
        {"good\tline\nlong\t" + long_text + long_text + "\n",
         {"--format", "kdic"},
         "line 2: \"long\" is too long for one KDIC record"},
        {"bad\ta\\\\nb\ngood\tline\n",
         {"--format", "kdic"},
         "line 1: \"bad\" has a backslash followed by n in its text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case, since the count of directory entries below must see this
        // case's input alone.
        TempFolder folder;
        const std::string input = folder.write("words.tsv", c.input);
        const std::string output = folder.file("out.dic");
        const ToolRun run = run_tool(concat(concat({"build"}, c.options), {input, output}));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(input + ": " + c.message), std::string::npos) << run.err;
        // One newline means one message: the failed build adds no summary or second complaint.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        // Only the input is left in the folder: no temporary file either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

// The same input is built first without and then with --skip-bad, over an output that already
// exists, to show when the old file is replaced.
TEST(BuildTest, AFailedBuildKeepsTheOldFileAndSkipBadWritesTheRest)
{
    TempFolder folder;
    const std::string output = folder.write("out.dic", "old contents");
    const std::string input = folder.write("words.tsv", "cat\tneko\n猫\tcat\ndog\tinu\n");
    EXPECT_EQ(run_tool({"build", "--format", "pdic4", "--encoding", "western", input, output}).status, 2);
    EXPECT_EQ(TempFolder::read(output), "old contents");

    // Leaving out 猫 is no failure here: the status is 0, and cat and dog, the entries on both
    // sides of it, are written.
    const ToolRun skipped =
        run_tool({"build", "--format", "pdic4", "--encoding", "western", "--skip-bad", input, output});
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_NE(skipped.err.find("line 2: the headword \"猫\" cannot be written in Western (left out)"),
              std::string::npos);
    EXPECT_NE(skipped.err.find("2 entries written, 1 left out"), std::string::npos) << skipped.err;
    EXPECT_EQ(run_tool({"lookup", output, "cat", "dog"}).out, "cat\nneko\n\ndog\ninu\n");

    // Texts may lose a character to "?", headwords never.
    const std::string japanese = folder.write("japanese.tsv", "cat\t猫 or café\nnaïve\tsimple\n");
    // Overwrites the PDIC file of the previous step with a KDIC one. The é of café is in a text
    // and becomes one "?", but the ï of naïve is in a headword, so that whole entry is left out.
    const ToolRun replaced =
        run_tool({"build", "--format", "kdic", "--replace-unencodable", "--skip-bad", japanese, output});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.err.find("line 2: the headword \"naïve\" cannot be written in Shift-JIS"), std::string::npos);
    // The count is of texts changed, and only the entry for cat has one.
    EXPECT_NE(replaced.err.find("1 texts with \"?\""), std::string::npos) << replaced.err;
    EXPECT_EQ(run_tool({"lookup", "--type", "kdic", output, "cat"}).out, "cat\n猫 or caf?\n");
}

// One entry per 64-byte block: 65,537 blocks need block number 65,536.
std::string one_block_each(int entries)
{
    std::string list;
    for (int i = 0; i < entries; ++i)
        list += std::to_string(1000000 + i) + "\t" + std::string(45, 't') + "\n";
    return list;
}

TEST(BuildTest, MoreBlocksThanTwoByteNumbersCountGetWideOnesAndOneLineSaysSo)
{
    TempFolder folder;
    const std::string input = folder.write("many.tsv", one_block_each(65537));
    const std::string chosen = folder.file("chosen.dic");
    const ToolRun built = run_tool({"build", "--format", "pdic4", "--block-size", "64", input, chosen});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "kelmo-dict: " + chosen +
                             ": 4-byte block numbers, since the data blocks are more than 2-byte ones count\n");
    EXPECT_EQ(run_tool({"lookup", chosen, "1065536"}).out, "1065536\n" + std::string(45, 't') + "\n");

    // Asked for, they are what they would have been, without a word.
    const std::string asked = folder.file("asked.dic");
    const ToolRun wide =
        run_tool({"build", "--format", "pdic4", "--block-size", "64", "--wide-block-numbers", input, asked});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(wide.err, "");
    EXPECT_TRUE(TempFolder::read(chosen) == TempFolder::read(asked));
}

TEST(BuildTest, OptionsThatDoNotFitTheFormatAreUsageErrors)
{
    TempFolder folder;
    const std::string input = folder.write("words.tsv", "cat\tneko\n");
    const std::string output = folder.file("out.dic");
    // Some values are wrong in themselves, such as pdic6 or lots; others are valid but belong to
    // another format, such as --block-size with kdic. All must be refused before an output
    // appears, so the cases can share one folder.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--format", "pdic5", "--encoding", "western"},
                                               {"--format", "kdic", "--block-size", "512"},
                                               {"--format", "pdic6"},
                                               {"--block-size", "lots"},
                                               {"--format", "pdic5", "--record-size", "1024"},
                                               {"--format", "kdic", "--record-size", "0"},
                                               {"--encoding", "utf8"}}) {
        const ToolRun run = run_tool(concat(concat({"build"}, options), {input, output}));
        // options[1] is the value after the first option, enough to tell most failing cases apart.
        EXPECT_EQ(run.status, 2) << options[1];
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // A missing output argument and an unreadable input end with the same status as a bad option.
    EXPECT_EQ(run_tool({"build", input}).status, 2);
    EXPECT_EQ(run_tool({"build", folder.file("missing.tsv"), output}).status, 2);
}

}  // namespace

// Shift-JIS byte order is not the order of the decoded headwords, which the
// block choice compares: ー 815B < ＄ 8190 < あ 82A0 < 亜 889F as bytes, but
// あ U+3042 < ー U+30FC < 亜 U+4E9C < ＄ U+FF04 as text. One entry a block.
TEST(BuildTest, EitherOrderLetsAJapaneseIndexReachEveryBlock)
{
    TempFolder folder;
    // Forty digits make each entry too big to share a 64-byte block: even the shortest, 亜, has 2
    // bytes of headword and 45 of text, so two entries would need over 90.
    const std::string padding = "0123456789012345678901234567890123456789";
    const std::string input =
        folder.write("words.tsv", "ー\tlong vowel " + padding + "\n＄\tdollar " + padding + "\nあ\thiragana a " +
                                      padding + "\n亜\tsub- " + padding + "\n");
    // Builds the list in the given order, looks up all four words in one run and returns how many
    // were found. The file is named after the order, so the two builds do not overwrite each
    // other.
    auto found_count = [&](const std::string& order) {
        const std::string output = folder.file(order + ".dic");
        const ToolRun built = run_tool({"build", "--format", "pdic4", "--encoding", "japanese", "--block-size", "64",
                                        "--order", order, input, output});
        EXPECT_EQ(built.status, 0) << built.err;
        const ToolRun run = run_tool({"lookup", "--json", "--index-encoding", "japanese", "--term-encoding", "japanese",
                                      output, "ー", "＄", "あ", "亜"});
        int found = 0;
        // Each match is one found word in the JSON output; searching on from at + 1 keeps the loop
        // from meeting the same match again.
        for (std::size_t at = run.out.find("\"found\":true"); at != std::string::npos;
             at = run.out.find("\"found\":true", at + 1))
            ++found;
        return found;
    };
    // Byte order (the default) is searched by the words' Shift-JIS bytes,
    // text order by the decoded headwords.
    EXPECT_EQ(found_count("bytes"), 4);
    // The same count is required although the blocks are now in another sequence: ＄ is second by
    // bytes but last by text.
    EXPECT_EQ(found_count("text"), 4);
    const ToolRun bad = run_tool({"build", "--order", "sideways", input, folder.file("x.dic")});
    EXPECT_EQ(bad.status, 2);
}
