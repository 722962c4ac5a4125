// Word lists from EDICT and dictd files, read back with the build command's
// own word-list parser.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_import.h"
#include "kelmo-dict/edict_import.h"
#include "kelmo-dict/word_list_line.h"
#include "platform/base/wide_string.h"

namespace {

std::vector<WordListEntry> parsed(const std::string& word_list)
{
    std::vector<WordListEntry> entries;
    std::string error;
    EXPECT_TRUE(parse_word_list(word_list, entries, error)) << error;
    return entries;
}

std::string gzip(const std::string& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(EdictImportTest, KanjiKanaAndGlossesBecomeOneEntryPerLine)
{
    // EUC-JP: 猫 = C7 AD, ねこ = A4 CD A4 B3, ああ = A4 A2 A4 A2.
    const std::string edict = "\xA1\xA1\xA1\xA9\xA1\xA9 /EDICT, EDICT_SUB(P)/Copyright/\n"
                              "\xC7\xAD [\xA4\xCD\xA4\xB3] /(n) cat/puss/\n"
                              "\xA4\xA2\xA4\xA2 /(int) Ah!/\n"
                              "broken line without glosses\n"
                              "\x8F\xB0\xA1 /a JIS X 0212 headword/\n"
                              "\xC7\xAD [\xA4\xCD\xA4\xB3] /back\\slash\xFF/\n";
    std::string word_list, error;
    ImportCounts counts;
    LineReader lines(edict, WORD_LIST_LINE_BYTES, LineEnds::any);
    ASSERT_TRUE(import_edict(lines, word_list, counts, error)) << error;
    EXPECT_EQ(counts.entries, 3);
    EXPECT_EQ(counts.skipped, 3);
    const auto entries = parsed(word_list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].headword, u"猫");
    EXPECT_EQ(entries[0].text, u"[ねこ] (n) cat; puss");
    EXPECT_EQ(entries[1].headword, u"ああ");
    EXPECT_EQ(entries[1].text, u"(int) Ah!");
    // A byte that is no EUC-JP becomes U+FFFD in a text (a headword with one
    // is left out); a backslash survives the list.
    EXPECT_EQ(entries[2].headword, u"猫");
    EXPECT_EQ(entries[2].text, u"[ねこ] back\\slash\uFFFD");
}

TEST(DictdImportTest, NumbersUseTheBase64Digits)
{
    const std::pair<const char*, unsigned long long> cases[] = {
        {"A", 0}, {"B", 1}, {"/", 63}, {"BA", 64}, {"5I", 57 * 64 + 8}, {"Fz", 5 * 64 + 51}, {"BAAA", 1 << 18}};
    for (const auto& [digits, expected] : cases) {
        unsigned long long value = 99;
        EXPECT_TRUE(decode_dictd_number(digits, value)) << digits;
        EXPECT_EQ(value, expected) << digits;
    }
    unsigned long long value = 0;
    EXPECT_FALSE(decode_dictd_number("", value));
    EXPECT_FALSE(decode_dictd_number("A=", value));
    EXPECT_FALSE(decode_dictd_number("//////////////", value));
}

TEST(DictdImportTest, EntriesComeFromTheIndexAndTheInflatedData)
{
    const std::string data = "00-database-info\nabout\n"   // 0 to 22
                             "cat\n   a small animal\n\n"  // 23 to 45
                             "dog\n\tcanine\r\n";          // 46 to 58
    const std::string index = "00-database-info\tA\tX\n"
                              "cat\tX\tX\n"
                              "dog\tu\tN\n"
                              "far\tBAAA\tB\n"  // beyond the data
                              "bad\t*\tB\n"     // not a number
                              "short line\n";
    std::string inflated, error;
    // Two gzip members, as dictzip and concatenated gzip files may have.
    ASSERT_TRUE(read_dictd_data(gzip(data.substr(0, 30)) + gzip(data.substr(30)), inflated, error)) << error;
    EXPECT_EQ(inflated, data);
    ASSERT_TRUE(read_dictd_data(data, inflated, error));
    EXPECT_EQ(inflated, data);
    const std::string packed = gzip(data);
    EXPECT_FALSE(read_dictd_data(packed.substr(0, packed.size() / 2), inflated, error));

    std::string word_list;
    const ImportCounts counts = import_dictd(index, data, word_list);
    EXPECT_EQ(counts.entries, 2);
    EXPECT_EQ(counts.skipped, 4);
    const auto entries = parsed(word_list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].headword, u"cat");
    EXPECT_EQ(entries[0].text, u"cat\r\n   a small animal");
    EXPECT_EQ(entries[1].headword, u"dog");
    EXPECT_EQ(entries[1].text, u"dog\r\n canine");  // a TAB would end the KDIC headword line
}

TEST(WordListLineTest, WhatTheListCannotCarryIsMadePlain)
{
    std::string out;
    // First in the list, a leading U+FEFF would be read as its byte order mark.
    EXPECT_TRUE(append_word_list_line(out, "\xEF\xBB\xBF two\twords ", "a\\b\r\nc\rd\te"));
    EXPECT_FALSE(append_word_list_line(out, " \t\n", "text"));
    EXPECT_TRUE(append_word_list_line(out, "bad\xC3", "\xFF"));
    const auto entries = parsed(out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].headword, u"two words");
    EXPECT_EQ(entries[0].text, u"a\\b\r\nc\r\nd e");
    EXPECT_EQ(entries[1].headword, u"bad\uFFFD");
    EXPECT_EQ(entries[1].text, u"\uFFFD");
}

}  // namespace
