/*
 * Builds PDIC files of versions 4 and 5 from a PdicHeader, an index area and data blocks, opens
 * them through open_pdic() and compares index entries and result pages. A lookup takes the index
 * entry that is equal to the word or next before it, reads the block it names and lists each entry
 * of that block on the page. Version 4 text follows the two encoding arguments, while version 5 is
 * decoded as BOCU-1 whatever they say. The PdicOpen tests cover the ways a file is refused and
 * which message each one shows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dictionary/pdic_dictionary.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "support/dictionary_fixtures.h"
#include "support/message_recorder.h"
#include "support/opened_reader.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

using OpenedPdic = OpenedReader<PdicDictionary>;

// `index_encoding` applies to the index headwords and `term_encoding` to the page; version 5 files
// ignore both.
OpenedPdic open_pdic(const TempFolder& folder, const std::string& bytes, std::int32_t index_encoding = 0,
                     std::int32_t term_encoding = 0)
{
    return open_reader<PdicDictionary>(folder, bytes, index_encoding, term_encoding);
}

// The first entry has length 12: "apple" and its NUL (6), the attribute byte (1) and "fruit" (5).
// The length does not count itself or the prefix byte. The second keeps 4 bytes of "apple" and
// adds "y", and a length of 0 ends the block. The literals are split because a hex escape takes
// every hex digit after it: \x00 directly before "apple" would swallow the a.
const std::string APPLE_BLOCK = "\x01\x00"
                                "\x0C\x00\x00"
                                "apple\0"
                                "\0"
                                "fruit"
                                "\x06\x00\x04"
                                "y\0"
                                "\0"
                                "use"
                                "\x00\x00"s;

PdicHeader v5_header()
{
    PdicHeader header;
    header.version = 0x0500;
    // Bit 0x08 marks BOCU-1 text. A version 5 file without it is refused, as
    // RejectionsShowTheirMessage checks.
    header.type_flags = 0x08;
    return header;
}

TEST(PdicVersion4, BlockWithSharedPrefixYieldsEveryEntry)
{
    TempFolder folder;
    MessageRecorder messages;
    OpenedPdic dict = open_pdic(folder, pdic_file(PdicHeader{}, pdic_index_entry(0, "apple"), {APPLE_BLOCK}));
    ASSERT_EQ(dict.result, 1);
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(dict.reader->entry_count(), 1);
    EXPECT_EQ(std::u16string(dict.reader->entry(0).headword), u"apple");

    // The buffer is passed in so that the units behind the end of the text can be looked at
    // afterwards.
    PageBuffer page;
    EXPECT_EQ(dict.look_up(u"apply", page), u"apple\r\nfruit\r\n\r\napply\r\nuse\r\n\r\n");
    // Three NULs end a version 4 page.
    const std::size_t end = page.text().size();
    EXPECT_EQ(page.data()[end + 1], 0);
    EXPECT_EQ(page.data()[end + 2], 0);
}

TEST(PdicVersion4, EntryShapes)
{
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::u16string page;
    };
    // In the third case the prefix of 5 goes past "ab" and its NUL, so "zz" lands behind the NUL
    // and the headword still reads "ab". In the fourth, the NUL written after "xy" hides what is
    // left of "abcdef".
    const Case cases[] = {
        {"text after a zero byte is hidden", {pdic_v4_entry(0, "cat", "meow\0purr"s)}, u"cat\r\nmeow\r\n\r\n"},
        {"an empty block", {}, u""},
        {"prefix longer than the previous headword keeps its NUL",
         {pdic_v4_entry(0, "ab", "1"), pdic_v4_entry(5, "zz", "2")},
         u"ab\r\n1\r\n\r\nab\r\n2\r\n\r\n"},
        {"prefix 0 clears a longer previous headword",
         {pdic_v4_entry(0, "abcdef", "1"), pdic_v4_entry(0, "xy", "2")},
         u"abcdef\r\n1\r\n\r\nxy\r\n2\r\n\r\n"},
        {"bytes above 0x7F are one unit each", {pdic_v4_entry(0, "caf\xE9", "\xFF")}, u"caf\u00E9\r\n\u00FF\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        OpenedPdic dict = open_pdic(folder, pdic_file(PdicHeader{}, pdic_index_entry(0, "a"), {pdic_block(c.entries)}));
        ASSERT_EQ(dict.result, 1);
        EXPECT_EQ(dict.look_up(u"a"), c.page);
    }
}

TEST(PdicVersion4, IndexEndsAtFourZeroBytesOrAtTheAreaEnd)
{
    TempFolder folder;
    PdicHeader header;
    header.block_size = 64;
    // Two blocks of 64 bytes leave room after the entries, so here the end mark decides, not the
    // end of the area. The first entry itself starts with two zero bytes, its block number 0,
    // which is why two zeros alone cannot be the mark.
    header.index_blocks = 2;
    // Four zero bytes after "b" end the index although "z" follows.
    std::string area = pdic_index_entry(0, "a") + pdic_index_entry(1, "b") + "\0\0\0\0"s + pdic_index_entry(2, "z");
    OpenedPdic dict = open_pdic(folder, pdic_file(header, area, {}));
    ASSERT_EQ(dict.result, 1);
    ASSERT_EQ(dict.reader->entry_count(), 2);
    // The position is the block number as stored in the index, not a file offset.
    EXPECT_EQ(dict.reader->entry(1).position, 1u);

    // An entry whose headword runs past the area's end is dropped.
    header.index_blocks = 1;
    std::string full = pdic_index_entry(0, "a") + pdic_index_entry(1, "b");
    // The two full entries take 8 bytes and the block number 2, so 54 letters fill the area to its
    // last byte without a NUL.
    std::string cut = full + "\x02\x00"s + std::string(64 - full.size() - 2, 'q');
    OpenedPdic cut_dict = open_pdic(folder, pdic_file(header, cut, {}));
    EXPECT_EQ(cut_dict.reader->entry_count(), 2);
}

TEST(PdicVersion4, WideBlockNumbers)
{
    TempFolder folder;
    PdicHeader header;
    // The header field and the `true` passed to both builders must agree, since the header alone
    // tells the reader which width to expect.
    header.wide_block_numbers = 1;
    header.block_size = 64;
    std::string area = pdic_index_entry(0, "a", true) + pdic_index_entry(1, "m", true);
    std::vector<std::string> blocks = {pdic_block({pdic_v4_entry(0, "a", "first")}, true),
                                       pdic_block({pdic_v4_entry(0, "m", "second")}, true)};
    OpenedPdic dict = open_pdic(folder, pdic_file(header, area, blocks));
    ASSERT_EQ(dict.reader->entry_count(), 2);
    EXPECT_EQ(dict.reader->entry(1).position, 1u);
    // "b" falls between "a" and "m" and so belongs to block 0.
    EXPECT_EQ(dict.look_up(u"b"), u"a\r\nfirst\r\n\r\n");
    EXPECT_EQ(dict.look_up(u"n"), u"m\r\nsecond\r\n\r\n");
}

TEST(PdicVersion4, LookupReadsOnlyTheChosenBlock)
{
    TempFolder folder;
    PdicHeader header;
    header.block_size = 32;
    header.extended_header_length = 40;
    // The numbers jump from 1 to 3 because the entry with 40 letters needs 50 bytes with its
    // lengths and marks, more than one block of 32. Index numbers count blocks of the file, not
    // entries.
    std::string area = pdic_index_entry(0, "b") + pdic_index_entry(1, "d") + pdic_index_entry(3, "f");
    // Block 1 runs over two blocks; block 3 follows it.
    std::string long_text(40, 't');
    std::vector<std::string> blocks = {pdic_block({pdic_v4_entry(0, "b", "bee")}),
                                       pdic_block({pdic_v4_entry(0, "d", long_text)}),
                                       pdic_block({pdic_v4_entry(0, "f", "eff")})};
    OpenedPdic dict = open_pdic(folder, pdic_file(header, area, blocks));
    ASSERT_EQ(dict.result, 1);
    // A word that sorts before the first headword gets the first block.
    EXPECT_EQ(dict.look_up(u"a"), u"b\r\nbee\r\n\r\n");
    EXPECT_EQ(dict.look_up(u"e"), u"d\r\n" + widen(long_text) + u"\r\n\r\n");
    EXPECT_EQ(dict.look_up(u"z"), u"f\r\neff\r\n\r\n");
}

TEST(PdicVersion4, ShiftJisTextWithWesternIndex)
{
    TempFolder folder;
    // index_encoding 0, term_encoding 1: the index keeps one unit per byte,
    // the whole page (headwords too) is converted.
    std::string headword = "\x82\xA0";
    OpenedPdic dict = open_pdic(
        folder,
        pdic_file(PdicHeader{}, pdic_index_entry(0, headword), {pdic_block({pdic_v4_entry(0, headword, "A\x82\xA0")})}),
        0, 1);
    ASSERT_EQ(dict.result, 1);
    EXPECT_EQ(std::u16string(dict.reader->entry(0).headword), u"\u0082\u00A0");
    // The word looked up is in the form of the index, two units, while the page shows the
    // converted character.
    EXPECT_EQ(dict.look_up(u"\u0082\u00A0"), u"\u3042\r\nA\u3042\r\n\r\n");

    // index_encoding 1 converts the index headwords.
    OpenedPdic japanese = open_pdic(
        folder, pdic_file(PdicHeader{}, pdic_index_entry(0, headword), {pdic_block({pdic_v4_entry(0, headword, "x")})}),
        1, 0);
    EXPECT_EQ(std::u16string(japanese.reader->entry(0).headword), u"\u3042");
}

TEST(PdicVersion4, LimitsTheFormatDoesNotGuard)
{
    // Both limits are small so that ordinary entries pass them: "abcdefg" is kept as "abcd" and
    // the ten digits as "01234". The entry after a cut one must still be found, so the reader
    // steps on by the stored length and not by what it kept.
    PdicHeader header;
    header.headword_length = 2;  // headwords kept up to 4 bytes
    header.text_length = 5;
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::u16string page;
    };
    // A length that cannot hold the headword or the attribute ends the page, because the place of
    // the next entry can no longer be trusted. A prefix of 200 is different: the entry is still
    // shown, under the previous headword.
    const Case cases[] = {
        {"headword and text cut to the header's maxima",
         {pdic_v4_entry(0, "abcdefg", "0123456789"), pdic_v4_entry(0, "x", "y")},
         u"abcd\r\n01234\r\n\r\nx\r\ny\r\n\r\n"},
        // L of 2 cannot hold the tail "abc": the page ends before the entry.
        {"length too small for the tail",
         {pdic_v4_entry(0, "ok", "1"), "\x02\x00\x00"
                                       "abc\0\0zz"s},
         u"ok\r\n1\r\n\r\n"},
        // L covers the tail but not the attribute byte.
        {"length too small for the attribute",
         {pdic_v4_entry(0, "ok", "1"), "\x03\x00\x00"
                                       "ab\0\0"s},
         u"ok\r\n1\r\n\r\n"},
        {"prefix count beyond the buffer",
         {pdic_v4_entry(0, "ab", "1"), pdic_v4_entry(200, "zz", "2")},
         u"ab\r\n1\r\n\r\nab\r\n2\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        OpenedPdic dict = open_pdic(folder, pdic_file(header, pdic_index_entry(0, "a"), {pdic_block(c.entries)}));
        ASSERT_EQ(dict.result, 1);
        EXPECT_EQ(dict.look_up(u"a"), c.page);
    }
}

TEST(PdicVersion4, FileEndingInsideABlockKeepsTheEntriesBefore)
{
    TempFolder folder;
    PdicHeader header;
    header.block_size = 64;
    // The file is put together by hand here. The index entry takes 4 bytes, the block number and
    // "a" with its NUL, and zeros fill its block of 64.
    std::string file = pdic_header(header) + pdic_index_entry(0, "a") + std::string(64 - 4, '\0') +
                       pdic_block({pdic_v4_entry(0, "one", "1"), pdic_v4_entry(0, "two", "2")});
    // Cut inside the second entry's text.
    file.resize(file.size() - 4);
    OpenedPdic dict = open_pdic(folder, file);
    // The second entry's length now points past the end of the file, so the entry is dropped whole
    // and no part of it is shown.
    EXPECT_EQ(dict.look_up(u"a"), u"one\r\n1\r\n\r\n");
}

TEST(PdicVersion4, PageIsCutAtItsEnd)
{
    TempFolder folder;
    PdicHeader header;
    // Above the 20,000 letters of each text, so that the page and not this limit does the cutting.
    header.text_length = 30000;
    header.block_size = 1024;
    std::vector<std::string> entries;
    // Each entry takes 20,007 units: "w", a line break, the text and two line breaks. Five make
    // 100,035, more than a page holds.
    for (int i = 0; i < 5; ++i)
        entries.push_back(pdic_v4_entry(0, "w", std::string(20000, static_cast<char>('a' + i))));
    OpenedPdic dict = open_pdic(folder, pdic_file(header, pdic_index_entry(0, "w"), {pdic_block(entries)}), 0, 1);
    PageBuffer page;
    std::u16string text = dict.look_up(u"w", page);
    // Three units stay free for the NULs that end a version 4 page.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(RESULT_PAGE_UNITS - 3));
    EXPECT_EQ(text.substr(0, 8), u"w\r\naaaaa");
}

TEST(PdicVersion4, EmptyIndexGivesAnEmptyPage)
{
    TempFolder folder;
    PdicHeader header;
    // With no index block there is no entry to choose, so the lookup has to return an empty page
    // without reading a block.
    header.index_blocks = 0;
    OpenedPdic dict = open_pdic(folder, pdic_file(header, "", {}));
    ASSERT_EQ(dict.result, 1);
    EXPECT_EQ(dict.reader->entry_count(), 0);
    EXPECT_EQ(dict.look_up(u"anything"), u"");
}

TEST(PdicVersion4, IndexLargerThanTheFileReadsWhatIsThere)
{
    TempFolder folder;
    PdicHeader header;
    // 32,000 blocks of 32,000 bytes claim an index of 1,024,000,000 bytes. The entries end with
    // the file, with no end mark and no full area.
    header.block_size = 32000;
    header.index_blocks = 32000;
    std::string file = pdic_header(header) + pdic_index_entry(0, "a") + pdic_index_entry(1, "b");
    OpenedPdic dict = open_pdic(folder, file);
    ASSERT_EQ(dict.result, 1);
    EXPECT_EQ(dict.reader->entry_count(), 2);
    // Block 1 lies far past the end of the file.
    EXPECT_EQ(dict.look_up(u"b"), u"");
}

TEST(PdicVersion5, BocuBlockYieldsOneNulTerminatedPage)
{
    TempFolder folder;
    MessageRecorder messages;
    // The length 3 covers 91 00 92: the headword, its NUL and the text. The two zero bytes between
    // the length and 91 are not counted, unlike in version 4, where the attribute byte is part of
    // the length. In BOCU-1 an ASCII letter at the start of a text is its code plus 0x50, so 0x91
    // is A and 0x92 is B.
    std::string block = "\x01\x00"
                        "\x03\x00\x00\x00\x91\x00\x92"
                        "\x00\x00"s;
    OpenedPdic dict = open_pdic(folder, pdic_file(v5_header(), pdic_index_entry(0, "\x91"), {block}));
    ASSERT_EQ(dict.result, 1);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(std::u16string(dict.reader->entry(0).headword), u"A");
    PageBuffer page;
    EXPECT_EQ(dict.look_up(u"A", page), u"A\r\nB\r\n\r\n");
}

TEST(PdicVersion5, PrefixCountsBocuBytes)
{
    TempFolder folder;
    // "abc" then prefix 2 + "x" -> "abx"; each lowercase letter is one byte.
    std::vector<std::string> entries = {pdic_v5_entry(0, "\xB1\xB2\xB3", "\x91"), pdic_v5_entry(2, "\xC8", "\x92")};
    OpenedPdic dict = open_pdic(folder, pdic_file(v5_header(), pdic_index_entry(0, "\xB1"), {pdic_block(entries)}));
    EXPECT_EQ(dict.look_up(u"a"), u"abc\r\nA\r\n\r\nabx\r\nB\r\n\r\n");
}

TEST(PdicVersion5, IndexComparesAsDecodedTextWhateverTheSlotSays)
{
    TempFolder folder;
    PdicHeader header = v5_header();
    header.block_size = 64;
    std::string area = pdic_index_entry(0, "\xB1") + pdic_index_entry(1, "\xB3");
    std::vector<std::string> blocks = {pdic_block({pdic_v5_entry(0, "\xB1", "\x91")}),
                                       pdic_block({pdic_v5_entry(0, "\xB3", "\x92")})};
    // All three codes must give the same result. Read as one unit per byte, B3 would be U+00B3 and
    // not "c".
    for (std::int32_t encoding : {0, 1, 2}) {
        OpenedPdic dict = open_pdic(folder, pdic_file(header, area, blocks), encoding, encoding);
        EXPECT_EQ(std::u16string(dict.reader->entry(1).headword), u"c");
        // "b" has no entry of its own; it sorts after "a" and before "c" only once the index bytes
        // are decoded.
        EXPECT_EQ(dict.look_up(u"b"), u"a\r\nA\r\n\r\n");
        EXPECT_EQ(dict.look_up(u"c"), u"c\r\nB\r\n\r\n");
    }
}

TEST(PdicVersion5, PageIsCutAtItsEnd)
{
    TempFolder folder;
    PdicHeader header = v5_header();
    header.text_length = 30000;
    std::vector<std::string> entries;
    // Four entries of 25,007 units make 100,028, again more than a page holds.
    for (int i = 0; i < 4; ++i)
        entries.push_back(pdic_v5_entry(0, "\xB1", std::string(25000, '\xB2')));
    OpenedPdic dict = open_pdic(folder, pdic_file(header, pdic_index_entry(0, "\xB1"), {pdic_block(entries)}));
    std::u16string text = dict.look_up(u"a");
    // A single NUL ends a version 5 page, so only one unit stays free, against three in version 4.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(RESULT_PAGE_UNITS - 1));
}

TEST(PdicOpen, RejectionsShowTheirMessage)
{
    PdicHeader no_bocu = v5_header();
    no_bocu.type_flags = 0;
    PdicHeader late_magic;
    // The search for the magic ends at the first zero byte, so one that comes later does not
    // count.
    late_magic.magic = "X\0PDIC"s;
    PdicHeader version3;
    version3.version = 0x0300;
    PdicHeader negative;
    // The magic and version are valid here, so only the size can cause the refusal. It gets the
    // same message as a file that is not PDIC at all.
    negative.block_size = -4;
    struct Case {
        const char* name;
        std::string file;
        std::u16string message;
    };
    const Case cases[] = {
        {"empty file", "", u"This is not PDIC Format File."},
        {"magic after a zero byte", pdic_file(late_magic, "", {}), u"This is not PDIC Format File."},
        {"no magic", std::string(300, 'x'), u"This is not PDIC Format File."},
        {"version 5 without BOCU-1", pdic_file(no_bocu, pdic_index_entry(0, "a"), {}),
         u"This Kelmo only support bocu-1 compression"},
        {"unknown version", pdic_file(version3, "", {}), u"This PDIC version (0x0300) is not supported."},
        {"negative block size", pdic_header(negative), u"This is not PDIC Format File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MessageRecorder messages;
        for (std::int32_t encoding : {0, 1}) {
            // Cleared for each encoding so that exactly one message is expected for each open.
            messages.clear();
            OpenedPdic dict = open_pdic(folder, c.file, encoding, encoding);
            EXPECT_EQ(dict.result, 0);
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, c.message);
            EXPECT_EQ(messages.shown()[0].caption, u"Error");
            EXPECT_EQ(messages.shown()[0].type, MB_ICONERROR);
        }
    }
}

TEST(PdicOpen, MagicMayStandAnywhereBeforeTheFirstZeroByte)
{
    TempFolder folder;
    PdicHeader header;
    header.magic = "Dictionary PDIC v4";
    OpenedPdic dict = open_pdic(folder, pdic_file(header, pdic_index_entry(0, "apple"), {APPLE_BLOCK}));
    EXPECT_EQ(dict.result, 1);
}

TEST(PdicOpen, MissingFileIsReportedAndNotCreated)
{
    TempFolder folder;
    MessageRecorder messages;
    std::string host = folder.file("absent.dic");
    std::u16string path = utf8_to_utf16(host);
    // The reader is made directly, because open_pdic() takes file contents and this path must not
    // exist.
    PdicDictionary dict(path.c_str(), 0, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, u"There is no dictionary file");
    EXPECT_EQ(messages.shown()[0].caption, u"Error");
    EXPECT_EQ(messages.shown()[0].type, MB_ICONERROR);
    // The constructor has already reported the missing file; open() still has to fail by itself,
    // with a second and different message.
    EXPECT_EQ(dict.open(), 0);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, u"This is not PDIC Format File.");
    // Opening must not leave an empty file behind at the path.
    EXPECT_FALSE(std::filesystem::exists(host));
}

TEST(PdicOpen, FileIsHeldWithoutSharing)
{
    TempFolder folder;
    MessageRecorder messages;
    std::u16string path =
        utf8_to_utf16(folder.write("held.dic", pdic_file(PdicHeader{}, pdic_index_entry(0, "apple"), {APPLE_BLOCK})));
    // `first` stays alive to the end of the test and keeps the file open while `second` tries the
    // same path.
    PdicDictionary first(path.c_str(), 0, 0);
    EXPECT_TRUE(messages.shown().empty());
    PdicDictionary second(path.c_str(), 0, 0);
    // A file held by another reader is reported with the message for a missing one.
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown()[0].text, u"There is no dictionary file");
}

}  // namespace
