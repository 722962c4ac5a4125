// The bounded-memory build reads the list from disk twice; it must make the
// same bytes and name the same problems as the build from a list in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/streamed_build.h"
#include "support/temp_folder.h"

namespace {

// A byte order mark, CR LF ends, a U+FEFF starting a later line, equal
// headwords apart in the list, a line the encoding cannot hold, an empty
// line, a last line without its LF, and Shift-JIS whose byte and text
// orders differ.
const std::string LIST = "\xEF\xBB\xBF"
                         "cat\tfirst\r\n"
                         "\xEF\xBB\xBF"
                         "zero width\tstarts with U+FEFF\n"
                         "\n"
                         "apple\tfruit\\nsecond line\n"
                         "cat\tsecond\n"
                         "ー\t長音\n"
                         "一\t数\n"
                         "漢\t字\n"
                         "\xF0\x9F\x98\x80\tan emoji\n"
                         "dog\tlast, no LF";

// One way to build the list: the file format, the encoding, the order of entries and whether lines
// that do not fit are skipped or end the build.
struct StreamCase {
    const char* name;
    BuildFormat format;
    bool japanese;
    bool by_text;
    bool skip_bad;
};

// Builds each case twice, from the parsed list in memory and from the file on disk, and takes the
// first as the measure for the second.
TEST(StreamedBuildTest, SameBytesAndProblemsAsTheBuildInMemory)
{
    TempFolder folder;
    const std::string input = folder.write("list.tsv", LIST);
    // The emoji fits neither Shift-JIS nor the Western encoding, so the pdic4 and kdic cases have
    // at least one bad line. Shift-JIS is built in both orders because the list has characters
    // that sort differently by bytes and by text.
    const StreamCase cases[] = {
        {"pdic5", BuildFormat::pdic5, false, false, false},
        {"pdic4 Shift-JIS, bytes, skipping", BuildFormat::pdic4, true, false, true},
        {"pdic4 Shift-JIS, text order, skipping", BuildFormat::pdic4, true, true, true},
        {"pdic4 Shift-JIS, stops at the emoji", BuildFormat::pdic4, true, false, false},
        {"pdic4 Western, skipping", BuildFormat::pdic4, false, false, true},
        {"kdic Shift-JIS, text order, skipping", BuildFormat::kdic, true, true, true},
        {"kdic Western, skipping", BuildFormat::kdic, false, false, true},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildOptions options;
        options.format = c.format;
        options.japanese = c.japanese;
        options.order_by_text = c.by_text;
        options.skip_bad = c.skip_bad;
        // Small blocks make even this short list fill more than one, so the division into blocks
        // is compared as well.
        options.block_size = 64;

        std::vector<WordListEntry> entries;
        std::string error;
        ASSERT_TRUE(parse_word_list(LIST, entries, error)) << error;
        BuildResult expected;
        std::string expected_error;
        // Kept rather than asserted, because a case may rightly fail; the streamed build then has
        // to fail too.
        const bool expected_built = build_dictionary(entries, options, expected, expected_error);

        BuildResult streamed;
        ProgressLine quiet("built", true);
        // Starts as true so that the check for false below proves that the build has set it.
        bool input_error = true;
        std::string file;
        const bool built =
            build_streamed(input, options, streamed, quiet, input_error, error, [&file](std::string_view bytes) {
                file += bytes;
                return true;
            });
        EXPECT_FALSE(input_error);
        ASSERT_EQ(built, expected_built) << error;
        EXPECT_EQ(streamed.problems, expected.problems);
        EXPECT_EQ(streamed.written, expected.written);
        // Compared inside EXPECT_TRUE so that a difference does not print two whole binary files.
        EXPECT_TRUE(file == expected.file_bytes);
    }
}

TEST(StreamedBuildTest, BothTakeWideBlockNumbersWhenTheBlocksNeedThem)
{
    // One entry per 64-byte block: 65,537 blocks need block number 65,536.
    std::string list;
    // Seven digits in each headword keep the list in order from the start. Two texts of 45 bytes
    // make 90, more than a block of 64 holds, so no two entries share one. Blocks count from 0,
    // and the last number, 65,536, is one more than 16 bits can hold.
    for (int i = 0; i < 65537; ++i)
        list += std::to_string(1000000 + i) + "\t" + std::string(45, 't') + "\n";
    TempFolder folder;
    const std::string input = folder.write("many.tsv", list);
    BuildOptions options;
    options.format = BuildFormat::pdic4;
    options.block_size = 64;
    std::vector<WordListEntry> entries;
    std::string error;
    ASSERT_TRUE(parse_word_list(list, entries, error)) << error;
    BuildResult expected;
    ASSERT_TRUE(build_dictionary(entries, options, expected, error)) << error;
    // The options did not ask for wide numbers; the build has to find the need for them itself.
    EXPECT_TRUE(expected.widened_block_numbers);

    BuildResult streamed;
    ProgressLine quiet("built", true);
    bool input_error = true;
    std::string file;
    ASSERT_TRUE(build_streamed(input, options, streamed, quiet, input_error, error, [&file](std::string_view bytes) {
        file += bytes;
        return true;
    })) << error;
    // The streamed build must come to the same choice, although it never has the whole list in
    // memory.
    EXPECT_TRUE(streamed.widened_block_numbers);
    EXPECT_TRUE(file == expected.file_bytes);
}

TEST(StreamedBuildTest, UnreadableAndMalformedListsAreInputErrors)
{
    TempFolder folder;
    BuildOptions options;
    BuildResult result;
    ProgressLine quiet("built", true);
    std::string error;
    bool input_error = false;
    bool written = false;
    // The assignment does two things: it notes that something was written and, as its value is
    // true, tells the build to go on.
    const FileSink output = [&written](std::string_view) { return written = true; };
    EXPECT_FALSE(build_streamed(folder.file("missing"), options, result, quiet, input_error, error, output));
    EXPECT_TRUE(input_error);
    // The first line is good and the second has no TAB, so the problem appears only after a usable
    // entry.
    const std::string bad = folder.write("bad.tsv", "good\tline\nno tab here\n");
    EXPECT_FALSE(build_streamed(bad, options, result, quiet, input_error, error, output));
    // Not even the good first line may reach the output: the list is found to be malformed before
    // the first byte is written.
    EXPECT_FALSE(written);
    EXPECT_TRUE(input_error);
    // Lines count from 1, so the message points at the second.
    EXPECT_EQ(error, "line 2: no TAB between headword and text");
}

}  // namespace
