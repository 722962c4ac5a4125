// Word lists from EDICT and dictd files, read back with the build command's
// own word-list parser, and what they leave out and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_data.h"
#include "kelmo-dict/dictd_import.h"
#include "kelmo-dict/dictzip_writer.h"
#include "kelmo-dict/edict_import.h"
#include "kelmo-dict/word_list_line.h"
#include "platform/base/wide_string.h"
#include "support/temp_folder.h"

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

// The importers' sink, gathering the whole list.
struct GatheredList {
    std::string text;
    WordListSink sink()
    {
        return [this](std::string_view piece) {
            text += piece;
            return true;
        };
    }
};

TEST(EdictImportTest, KanjiKanaAndGlossesBecomeOneEntryPerLine)
{
    // EUC-JP: 猫 = C7 AD, ねこ = A4 CD A4 B3, ああ = A4 A2 A4 A2.
    const std::string edict = "\xA1\xA1\xA1\xA9\xA1\xA9 /EDICT, EDICT_SUB(P)/Copyright/\n"
                              "\xC7\xAD [\xA4\xCD\xA4\xB3] /(n) cat/puss/\n"
                              "\xA4\xA2\xA4\xA2 /(int) Ah!/\n"
                              "broken line without glosses\n"
                              "\x8F\xB0\xA1 /a JIS X 0212 headword/\n"
                              "\xC7\xAD [\xA4\xCD\xA4\xB3] /back\\slash\xFF/\n";
    GatheredList word_list;
    std::string error;
    ImportCounts counts;
    LineReader lines(edict, WORD_LIST_LINE_BYTES, LineEnds::any);
    ASSERT_TRUE(import_edict(lines, word_list.sink(), counts, error)) << error;
    EXPECT_EQ(counts.entries, 3);
    EXPECT_EQ(counts.skipped, 3);
    // The file's own description is no entry; the others say why.
    EXPECT_EQ(counts.left_out,
              (std::vector<std::string>{"line 4: no glosses after the headword",
                                        "line 5: a headword character outside JIS X 0208"}));
    const auto entries = parsed(word_list.text);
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

TEST(EdictImportTest, WhatNoDictionaryCanHoldIsLeftOutAndNamed)
{
    const std::string edict = std::string("a\0b /gloss/\n", 12) + "c /" + std::string(70000, 'g') + "/\n" +
                              std::string("d /x\0y/\n", 8) + "e /fine/\n";
    GatheredList word_list;
    std::string error;
    ImportCounts counts;
    LineReader lines(edict, WORD_LIST_LINE_BYTES, LineEnds::any);
    ASSERT_TRUE(import_edict(lines, word_list.sink(), counts, error)) << error;
    EXPECT_EQ(counts.entries, 1);
    EXPECT_EQ(counts.left_out, (std::vector<std::string>{"line 1: a zero byte in the headword",
                                                         "line 2: longer than any entry a dictionary can hold",
                                                         "line 3: a zero byte in the text"}));
    EXPECT_EQ(word_list.text, "e\tfine\n");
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

// A data file of each kind dictd reads, from the same bytes.
std::string data_file(const TempFolder& folder, DictdDataKind kind, const std::string& data)
{
    switch (kind) {
    case DictdDataKind::plain:
        return folder.write("plain.dict", data);
    case DictdDataKind::gzip:
        // Two members, as concatenated gzip files have.
        return folder.write("data.dict.gz", gzip(data.substr(0, 30)) + gzip(data.substr(30)));
    case DictdDataKind::dictzip:
        break;
    }
    std::string packed, error;
    EXPECT_TRUE(write_dictzip(data, packed, error)) << error;
    return folder.write("data.dict.dz", packed);
}

struct DictdResult {
    DictdFailure failure = DictdFailure::none;
    std::string error;
    ImportCounts counts;
    std::string word_list;
};

DictdResult import_files(const std::string& index, const std::string& data_path)
{
    DictdResult result;
    const int fd = ::open(data_path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    DictdData data;
    if (!data.open(fd, result.error)) {
        result.failure = DictdFailure::data;
    } else {
        LineReader lines(index, DICTD_INDEX_LINE_BYTES, LineEnds::lf);
        GatheredList word_list;
        result.failure = import_dictd(lines, data, word_list.sink(), result.counts, result.error);
        result.word_list = word_list.text;
    }
    ::close(fd);
    return result;
}

TEST(DictdImportTest, EntriesComeFromTheIndexAndTheDataOfEachKind)
{
    // Past the first dictzip chunk, so that an entry spans two.
    const std::string filler(DICTZIP_CHUNK, '.');
    const std::string data = "00-database-info\nabout\n"   // 0 to 22
                             "cat\n   a small animal\n\n"  // 23 to 45
                             "dog\n\tcanine\r\n" +         // 46 to 58
                             filler + "emu\nbird" + std::string("x\0y", 3);
    const std::string index = "00-database-info\tA\tX\n"
                              "dog\tu\tN\n"
                              "cat\tX\tX\n"
                              "emu\tOQG\tI\n"   // 59 + 58315 = 58374, across the chunks
                              "far\tOQR\tB\n"   // beyond the data
                              "bad\t*\tB\n"     // not a number
                              "short line\n"
                              "nul\tOQO\tD\n"   // a zero byte in its text
                              "big\tA\tBAAAA\n";  // longer than an entry
    const std::vector<std::string> left_out = {
        "line 5: points past the end of the data", "line 6: an offset or length that is no dictd number",
        "line 7: no offset and length after the headword", "line 8: a zero byte in the text",
        "line 9: longer than any entry a dictionary can hold"};
    const std::string in_index_order = "dog\tdog\\n canine\ncat\tcat\\n   a small animal\nemu\temu\\nbird\n";
    for (const DictdDataKind kind : {DictdDataKind::plain, DictdDataKind::gzip, DictdDataKind::dictzip}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempFolder folder;
        const DictdResult result = import_files(index, data_file(folder, kind, data));
        ASSERT_EQ(result.failure, DictdFailure::none) << result.error;
        EXPECT_EQ(result.counts.entries, 3);
        EXPECT_EQ(result.counts.skipped, 6);
        // Whatever order the data is read in, the lines and the reasons
        // come in the order of the index.
        EXPECT_EQ(result.word_list, in_index_order);  // a TAB would end a KDIC headword line
        EXPECT_EQ(result.counts.left_out, left_out);
    }
}

TEST(DictdImportTest, DamagedDataFailsWithItsReason)
{
    TempFolder folder;
    const std::string data(200000, 'a');
    const std::string index = "a\tA\tB\nb\tw0/\tB\n";  // the first byte, and one near the end
    const std::string packed = gzip(data);
    std::string dictzip, error;
    ASSERT_TRUE(write_dictzip(data, dictzip, error));
    // A chunk table that promises more than the file holds, a chunk that
    // does not inflate, a cut gzip stream.
    std::string short_table = dictzip.substr(0, dictzip.size() - 200);
    // The last chunk starts with a block of the reserved type 3.
    const auto u16le = [&dictzip](std::size_t at) {
        return static_cast<unsigned char>(dictzip[at]) | static_cast<unsigned char>(dictzip[at + 1]) << 8;
    };
    const std::size_t chunks = u16le(20);
    std::size_t last_chunk = 12 + u16le(10);
    for (std::size_t i = 0; i + 1 < chunks; ++i)
        last_chunk += u16le(22 + 2 * i);
    std::string bad_chunk = dictzip;
    bad_chunk[last_chunk] = '\x07';
    const std::pair<std::string, std::string> cases[] = {
        {short_table, "damaged dictzip data"},
        {bad_chunk, "damaged dictzip data"},
        {packed.substr(0, packed.size() / 2), "damaged compressed data"},
        {std::string("\x1F\x8B\x08\x04\0\0\0\0\0\x03\xFF\xFF", 12), "damaged gzip header"},
    };
    for (const auto& [bytes, reason] : cases) {
        const DictdResult result = import_files(index, folder.write("damaged.dz", bytes));
        EXPECT_EQ(result.failure, DictdFailure::data) << reason;
        EXPECT_EQ(result.error, reason);
    }
}

TEST(WordListLineTest, WhatTheListCannotCarryIsMadePlain)
{
    std::string out;
    // First in the list, a leading U+FEFF would be read as its byte order mark.
    EXPECT_EQ(append_word_list_line(out, "\xEF\xBB\xBF two\twords ", "a\\b\r\nc\rd\te"), "");
    EXPECT_EQ(append_word_list_line(out, " \t\n", "text"), "an empty headword");
    EXPECT_EQ(append_word_list_line(out, "bad\xC3", "\xFF"), "");
    // An entry that fills the page exactly fits; one unit more does not.
    std::string full(65536 - 9 - 1, 'x');
    std::string line;
    EXPECT_EQ(append_word_list_line(line, "h", full), "");
    EXPECT_EQ(append_word_list_line(line, "h", full + "x"), "longer than any entry a dictionary can hold");
    // A lone LF takes two units of the page, as CR LF.
    EXPECT_EQ(append_word_list_line(line, "h", full.substr(1) + "\n"), "longer than any entry a dictionary can hold");
    EXPECT_EQ(append_word_list_line(line, "h", full.substr(2) + "\r\n"), "");
    const auto entries = parsed(out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].headword, u"two words");
    EXPECT_EQ(entries[0].text, u"a\\b\r\nc\r\nd e");
    EXPECT_EQ(entries[1].headword, u"bad\uFFFD");
    EXPECT_EQ(entries[1].text, u"\uFFFD");
}

}  // namespace
