/*
 * Builds small KDIC files with kdic_file(), opens them through open_kdic() and compares the index
 * entries and result pages with expected text. A lookup picks an index entry, expands the record
 * at its position, turns the lines into page form and converts them to UTF-16. Damage is tested at
 * each of these stages: a wrong creator fails the open with one message box, a broken record list
 * or headword area opens with fewer entries, and a broken stream gives a shorter page. The
 * normalize tests call that step alone, on plain byte strings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/kdic_dictionary.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/message_box.h"
#include "support/dictionary_fixtures.h"
#include "support/message_recorder.h"
#include "support/opened_reader.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

using OpenedKdic = OpenedReader<KdicDictionary>;

// Encoding 0 reads one unit per byte, and 1 reads Japanese double-byte text, as the encoding tests
// below show. The first code is for the index headwords, the second for the text of the records.
OpenedKdic open_kdic(const TempFolder& folder, const std::string& bytes, std::int32_t index_encoding = 0,
                     std::int32_t term_encoding = 0)
{
    return open_reader<KdicDictionary>(folder, bytes, index_encoding, term_encoding);
}

std::uint32_t record_offset(const std::string& file, int record)
{
    // The record list starts at byte 78 with eight bytes a record, the offset first in big-endian
    // order: record 2 is read at 78 + 16 = 94. Record 0 holds the headwords, so index entry n
    // belongs to record n + 1.
    return load_u32be(reinterpret_cast<const unsigned char*>(file.data()) + 78 + 8 * record);
}

std::string normalized(const std::string& text, std::size_t capacity = 1 << 16)
{
    std::vector<unsigned char> out(capacity, 0xAA);
    // The source is passed without a length, so it ends at its first zero byte.
    std::size_t length =
        KdicDictionary::normalize(out.data(), capacity, reinterpret_cast<const unsigned char*>(text.c_str()));
    EXPECT_LT(length, capacity);
    EXPECT_EQ(out[length], 0);
    return std::string(out.begin(), out.begin() + static_cast<long>(length));
}

TEST(KdicNormalize, LinesBecomeResultPageForm)
{
    struct Case {
        std::string text;
        std::string lines;
    };
    const Case cases[] = {
        {"cat\tanimal\ndog\tcanine\n", "cat\r\nanimal\r\n\r\ndog\r\ncanine\r\n\r\n"},
        {"cat\tanimal\\nmammal\n", "cat\r\nanimal\r\nmammal\r\n\r\n"},
        {"a\\tb\\\\n\\", "a\\tb\\\r\n\\"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalized(c.text), c.lines) << c.text;
}

TEST(KdicNormalize, StopsBeforeAPieceThatDoesNotFit)
{
    // Capacity 7 leaves 6 bytes: "ab" and CR LF, then CR LF CR LF cannot fit.
    EXPECT_EQ(normalized("ab\tc\n", 7), "ab\r\nc");
    // Capacity 1 has room for the NUL alone.
    EXPECT_EQ(normalized("ab\n", 1), "");
}

TEST(KdicDictionary, LookupExpandsTheChosenRecord)
{
    TempFolder folder;
    MessageRecorder messages;
    std::string file = kdic_file({"apple", "mango"},
                                 {kdic_literals("apple\tfruit\napply\tuse\\nverb\n"), kdic_literals("mango\ttree\n")});
    OpenedKdic dict = open_kdic(folder, file);
    ASSERT_EQ(dict.result, 1);
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(dict.reader->entry_count(), 2);
    // Three records: entry 0 at record 1, entry 1 at record 2.
    EXPECT_EQ(dict.reader->entry(0).position, record_offset(file, 1));
    EXPECT_EQ(dict.reader->entry(1).position, record_offset(file, 2));
    // "apply" is not in the index; the lookup takes the last headword that does not sort after it,
    // "apple", and shows that whole record.
    EXPECT_EQ(dict.look_up(u"apply"), u"apple\r\nfruit\r\n\r\napply\r\nuse\r\nverb\r\n\r\n");
    // The last record ends the file: the read stops there.
    EXPECT_EQ(dict.look_up(u"zebra"), u"mango\r\ntree\r\n\r\n");
}

TEST(KdicDictionary, RecordCountGivesTheIndexAndTheHeadwordStart)
{
    TempFolder folder;
    std::vector<std::string> headwords;
    std::vector<std::string> records;
    // 299 headwords and the headword record make 300 records, 0x012C, so both bytes of the
    // big-endian count at 76 matter.
    for (int i = 0; i < 299; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "w%03d", i);
        headwords.push_back(word);
        records.push_back(kdic_literals(std::string(word) + "\tdef\n"));
    }
    std::string file = kdic_file(headwords, records);
    ASSERT_EQ(file.substr(76, 2), "\x01\x2C"s);
    // The pairs start 16 + 598 bytes into record 0.
    ASSERT_EQ(file.substr(record_offset(file, 0) + 16 + 598, 5), "w000\0"s);
    OpenedKdic dict = open_kdic(folder, file);
    ASSERT_EQ(dict.reader->entry_count(), 299);
    EXPECT_EQ(std::u16string(dict.reader->entry(298).headword), u"w298");
    // "w150x" sorts between "w150" and "w151", so it lands on the record of "w150".
    EXPECT_EQ(dict.look_up(u"w150x"), u"w150\r\ndef\r\n\r\n");
}

TEST(KdicDictionary, EncodingsOfIndexAndText)
{
    TempFolder folder;
    std::string file = kdic_file({"caf\xE9"}, {kdic_literals("caf\xE9\t\x82\xA0\n")});
    // Code 2 must read the index just as code 0 does: E9 becomes U+00E9.
    for (std::int32_t index_encoding : {0, 2}) {
        OpenedKdic dict = open_kdic(folder, file, index_encoding, 0);
        EXPECT_EQ(std::u16string(dict.reader->entry(0).headword), u"caf\u00E9");
    }
    // "a" sorts before the only headword; a word before the first entry still gets the first
    // entry.
    EXPECT_EQ(open_kdic(folder, file, 0, 0).look_up(u"a"), u"caf\u00E9\r\n\u0082\u00A0\r\n\r\n");
    // Text codes without a conversion of their own read as Western.
    EXPECT_EQ(open_kdic(folder, file, 0, 2).look_up(u"a"), u"caf\u00E9\r\n\u0082\u00A0\r\n\r\n");
    EXPECT_EQ(open_kdic(folder, file, 0, 7).look_up(u"a"), u"caf\u00E9\r\n\u0082\u00A0\r\n\r\n");

    std::string japanese = kdic_file({"\x82\xA0"}, {kdic_literals("\x82\xA0\tx\n")});
    OpenedKdic dict = open_kdic(folder, japanese, 1, 1);
    // The same two bytes that gave two units under code 0 are one character under code 1.
    EXPECT_EQ(std::u16string(dict.reader->entry(0).headword), u"\u3042");
    EXPECT_EQ(dict.look_up(u"\u3042"), u"\u3042\r\nx\r\n\r\n");
}

TEST(KdicDictionary, GrowthBeyondTheLeadStaysIntact)
{
    TempFolder folder;
    std::string text;
    std::string expected;
    for (int i = 0; i < 600; ++i) {
        // Each line grows from 4 to 8 bytes, so 2,400 bytes of expanded text become 4,800. A step
        // that overwrote text it had not yet read would show here.
        text += "a\tb\n";
        expected += "a\r\nb\r\n\r\n";
    }
    OpenedKdic dict = open_kdic(folder, kdic_file({"a"}, {kdic_literals(text)}));
    EXPECT_EQ(dict.look_up(u"a"), widen(expected));
}

TEST(KdicDictionary, LongRecordIsCutAtThePageEnd)
{
    TempFolder folder;
    BitWriter writer;
    writer.literal('a');
    writer.literal('b');
    // 5,000 copies of 17 bytes and two literals make 85,002 bytes, more than a page takes, from
    // less than 9 KB of tokens.
    for (int i = 0; i < 5000; ++i)
        writer.copy(1, 15);
    writer.end();
    for (std::int32_t encoding : {0, 1}) {
        OpenedKdic dict = open_kdic(folder, kdic_file({"a"}, {writer.bytes()}), 0, encoding);
        std::u16string page = dict.look_up(u"a");
        EXPECT_EQ(page.size(), static_cast<std::size_t>(RESULT_PAGE_UNITS - 2));
    }
}

TEST(KdicDictionary, DamagedFilesOpenWithWhatIsComplete)
{
    std::string whole =
        kdic_file({"a", "b", "c"}, {kdic_literals("a\t1\n"), kdic_literals("b\t2\n"), kdic_literals("c\t3\n")});
    // Record 1 moved up so that the area ends inside the second headword.
    std::string short_area = whole;
    // The headword strings follow 16 bytes and two more for each of the three headwords.
    const std::uint32_t start = record_offset(whole, 0) + 16 + 6;
    std::string moved;
    put_u32be(moved, start + 5);  // "a\0x\0b" without b's zero byte
    // The start of record 1 marks the end of the headword area. Its offset is the first field of
    // the second list entry, at 78 + 8.
    short_area.replace(78 + 8, 4, moved);

    // The header counts five records, the file ends inside the list.
    std::string short_list = whole.substr(0, 78 + 8 * 2 + 3);
    short_list[77] = 5;

    std::string no_records = whole.substr(0, 78);
    no_records[76] = 0;
    no_records[77] = 0;
    std::string one_record = whole;
    // With a count of 1 there is no record 1 to end the headword area, and no text for an entry to
    // point to.
    one_record[77] = 1;

    struct Case {
        const char* name;
        std::string file;
        int entries;
    };
    const Case cases[] = {
        {"headword pair past the area", short_area, 1},
        {"record list shorter than the count", short_list, 0},
        {"no record", no_records, 0},
        {"only the headword record", one_record, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MessageRecorder messages;
        OpenedKdic dict = open_kdic(folder, c.file);
        // Damage behind a valid creator is no reason to refuse the file: the open succeeds without
        // a message and only the index is shorter.
        EXPECT_EQ(dict.result, 1);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(dict.reader->entry_count(), c.entries);
        // The result is not compared; the lookup only has to return, also when the index is empty.
        dict.look_up(u"b");
    }
}

TEST(KdicDictionary, RejectsAnotherCreatorWhateverTheType)
{
    std::string wrong_creator = kdic_file({"a"}, {kdic_literals("a\t1\n")}, "Kdix");
    std::string right_creator_other_type = kdic_file({"a"}, {kdic_literals("a\t1\n")});
    // The database type takes bytes 60 to 63 and the creator follows it. A header cut at 66 bytes
    // therefore cannot hold a whole creator.
    right_creator_other_type.replace(60, 4, "Zzzz");
    struct Case {
        const char* name;
        std::string file;
        int result;
    };
    const Case cases[] = {
        {"wrong creator", wrong_creator, 0},
        {"empty file", "", 0},
        {"header cut before the creator", wrong_creator.substr(0, 66), 0},
        {"other database type", right_creator_other_type, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MessageRecorder messages;
        OpenedKdic dict = open_kdic(folder, c.file);
        EXPECT_EQ(dict.result, c.result);
        if (c.result == 0) {
            // Must stop the test on failure, since the lines below index the first message.
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, u"This is not KDIC Format File.");
            EXPECT_EQ(messages.shown()[0].caption, u"Error");
            EXPECT_EQ(messages.shown()[0].type, MB_ICONERROR);
        } else {
            EXPECT_TRUE(messages.shown().empty());
        }
    }
}

TEST(KdicDictionary, DamagedRecordsGiveShortPages)
{
    TempFolder folder;
    BitWriter before_start;
    for (char c : "a\tgood"s)
        before_start.literal(static_cast<unsigned char>(c));
    // Six bytes are written and there is no block before them, so position 100 is corrupt. The
    // text so far is kept, without the closing line breaks because no newline was reached.
    before_start.copy(100, 3);
    before_start.end();
    std::string file = kdic_file({"a", "m"}, {before_start.bytes(), "\xFF\xFF\xFF"s});
    OpenedKdic dict = open_kdic(folder, file);
    EXPECT_EQ(dict.look_up(u"a"), u"a\r\ngood");
    // FF FF FF and the zero byte: literals FF, FF and F8, then a cut token.
    EXPECT_EQ(dict.look_up(u"m"), u"\u00FF\u00FF\u00F8");
}

TEST(KdicDictionary, AStreamWithoutEndTokenRunsOnIntoTheNextRecord)
{
    TempFolder folder;
    // Eight literals fill nine bytes exactly; the text goes on with the
    // tokens of the record after it, as a read of the whole window gives.
    BitWriter unended;
    // 8 literals of 9 bits are 72 bits, so there are no padding bits and the next record's first
    // token follows directly.
    for (char c : "a\tgoodie"s)
        unended.literal(static_cast<unsigned char>(c));
    std::string file = kdic_file({"a", "m"}, {unended.bytes(), kdic_literals("m\tx\n")});
    OpenedKdic dict = open_kdic(folder, file);
    EXPECT_EQ(dict.look_up(u"a"), u"a\r\ngoodiem\r\nx\r\n\r\n");
    EXPECT_EQ(dict.look_up(u"m"), u"m\r\nx\r\n\r\n");
}

}  // namespace
