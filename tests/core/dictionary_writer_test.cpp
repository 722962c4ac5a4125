/*
 * Checks the writers of PDIC and KDIC dictionary files, the LZ compressor that packs KDIC records,
 * and the atomic file replacement. The dictionary tests build a file in memory from headword and
 * text pairs, take it apart with a parser written here and compare the entries, so framing,
 * numbering and limits are judged apart from the writers. KDIC records go through a decompressor
 * also kept here, which follows the token format bit by bit. Exact byte strings pin down small
 * files. Entries come back sorted by headword unless their order is kept, so expected lists are
 * sorted too or given in order.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/kdic_decompress.h"
#include "dictionary/lz_compressor.h"
#include "support/temp_folder.h"

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

unsigned u8(const std::string& b, std::size_t at)
{
    // Going through unsigned char keeps 0x80 and above from turning negative, and at() throws on
    // an offset past the end instead of reading stray memory.
    return static_cast<unsigned char>(b.at(at));
}
unsigned u16le(const std::string& b, std::size_t at)
{
    return u8(b, at) | u8(b, at + 1) << 8;
}
std::uint32_t u32le(const std::string& b, std::size_t at)
{
    return u16le(b, at) | u16le(b, at + 2) << 16;
}
unsigned u16be(const std::string& b, std::size_t at)
{
    return u8(b, at) << 8 | u8(b, at + 1);
}
std::uint32_t u32be(const std::string& b, std::size_t at)
{
    return u16be(b, at) << 16 | u16be(b, at + 2);
}

// Deterministic text of a given length drawn from an alphabet.
std::string random_text(std::mt19937& random, std::size_t length, const std::string& alphabet)
{
    // Uses the generator's raw output with a remainder: the sequence of mt19937 is fixed by the
    // standard, whereas the library distributions may differ between implementations.
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += alphabet[random() % alphabet.size()];
    return out;
}

std::vector<WriterEntry> sample_entries(std::size_t count, unsigned seed)
{
    // Only 50 stems are drawn, with one to eight letters after them, so neighbours in sorted order
    // tend to share prefixes and headwords may repeat. Texts run from 0 to 119 bytes, so empty
    // ones can occur.
    std::mt19937 random(seed);
    std::vector<WriterEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Shared stems make prefix compression do real work.
        std::string headword = "stem" + std::to_string(random() % 50) + random_text(random, random() % 8 + 1, "abcxyz");
        std::string text = random_text(random, random() % 120, "the quick brown fox jumps over lazy dogs \r\n");
        entries.push_back({headword, text});
    }
    return entries;
}

std::vector<WriterEntry> sorted(std::vector<WriterEntry> entries)
{
    // The sort must be stable because the writers keep equal headwords in the order given.
    // std::string compares bytes as unsigned, so 0x91 sorts after the ASCII letters.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WriterEntry& a, const WriterEntry& b) { return a.headword < b.headword; });
    return entries;
}

// ---------------------------------------------------------------- PDIC

struct PdicEntry {
    unsigned prefix;
    std::string headword;  // rebuilt
    std::string text;
};

struct PdicBlock {
    // Position counted in units of block_size from the end of the index, so numbers are skipped
    // after a block that spans several units.
    std::uint32_t number;
    std::string index_headword;
    // How many block_size units the block spans, 1 for one that fits; the next block's number is
    // this block's number plus that.
    std::uint32_t leading_field;
    std::size_t bytes_used;  // leading field through the closing zero length
    std::vector<PdicEntry> entries;
};

struct PdicFile {
    unsigned version, headword_length, text_length, block_size, index_blocks, type_flags, wide;
    std::uint32_t extended;
    std::vector<PdicBlock> blocks;
};

// Reads a written file the way the format describes, failing the test on any
// framing that does not add up.
PdicFile parse_pdic(const std::string& file)
{
    PdicFile f{};
    EXPECT_GE(file.size(), 256u);
    EXPECT_EQ(file.substr(0, 4), "PDIC");
    f.version = u16le(file, 140);
    f.headword_length = u16le(file, 142);
    f.text_length = u16le(file, 144);
    f.block_size = u16le(file, 146);
    f.index_blocks = u16le(file, 148);
    f.type_flags = u8(file, 165);
    f.wide = u8(file, 180);
    f.extended = u32le(file, 184);
    // The wide flag widens both the block numbers in the index and the leading field of each block
    // from two bytes to four.
    const std::size_t width = f.wide ? 4 : 2;
    // Order in the file: 256 header bytes, the extended header, index_blocks blocks of index, then
    // the data blocks.
    const std::size_t index_start = 256 + f.extended;
    const std::size_t index_end = index_start + f.index_blocks * f.block_size;
    EXPECT_EQ((file.size() - index_end) % f.block_size, 0u);
    for (std::size_t i = 256; i < index_start; ++i)
        EXPECT_EQ(file[i], '\0');

    std::size_t at = index_start;
    while (at < index_end) {
        PdicBlock block{};
        block.number = width == 4 ? u32le(file, at) : u16le(file, at);
        const std::size_t zero = file.find('\0', at + width);
        block.index_headword = file.substr(at + width, zero - at - width);
        f.blocks.push_back(block);
        at = zero + 1;
        // Four zero bytes can only be the padding: the first block is number 0 but is read before
        // this test, and later numbers are above 0. An index that fills its blocks exactly ends by
        // the loop condition instead.
        if (file.substr(at, 4) == std::string(4, '\0'))
            break;
    }
    for (PdicBlock& block : f.blocks) {
        std::size_t p = index_end + std::size_t{block.number} * f.block_size;
        block.leading_field = width == 4 ? u32le(file, p) : u16le(file, p);
        const std::size_t start = p;
        p += width;
        // Starts empty for each block, so a block can be read without the one before it; a first
        // entry with a nonzero prefix fails the check below.
        std::string headword;
        while (true) {
            // The length counts the headword tail with its zero byte and the text, and in version
            // 4 the attribute between them. It leaves out itself, the prefix byte and the version
            // 5 attribute, which comes before the headword. For "apple" and "fruit" in version 4
            // that is 6 + 1 + 5 = 12.
            const unsigned length = u16le(file, p);
            p += 2;
            if (length == 0)
                break;
            PdicEntry entry{};
            entry.prefix = u8(file, p++);
            if (f.version == 0x0500) {
                EXPECT_EQ(u8(file, p++), 0u);  // attribute
            }
            const std::size_t zero = file.find('\0', p);
            EXPECT_LE(entry.prefix, headword.size());
            headword = headword.substr(0, entry.prefix) + file.substr(p, zero - p);
            const std::size_t tail = zero + 1 - p;
            p = zero + 1;
            // For the same entry 12 - 6 leaves 6, and dropping the attribute leaves the 5 bytes of
            // "fruit".
            std::size_t text_length = length - tail;
            if (f.version == 0x0400) {
                EXPECT_EQ(u8(file, p++), 0u);  // attribute
                --text_length;
            }
            entry.headword = headword;
            entry.text = file.substr(p, text_length);
            p += text_length;
            block.entries.push_back(entry);
        }
        block.bytes_used = p - start;
    }
    return f;
}

std::vector<WriterEntry> entries_of(const PdicFile& f)
{
    std::vector<WriterEntry> out;
    for (const PdicBlock& block : f.blocks) {
        for (const PdicEntry& e : block.entries)
            out.push_back({e.headword, e.text});
    }
    return out;
}

void expect_same_entries(const std::vector<WriterEntry>& actual, const std::vector<WriterEntry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].headword, expected[i].headword) << "entry " << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << "entry " << i;
    }
}

std::string build_pdic(const std::vector<WriterEntry>& entries, const PdicWriterOptions& options)
{
    std::string file, error;
    EXPECT_TRUE(write_pdic(entries, options, file, error)) << error;
    return file;
}

TEST(PdicWriter, WritesTheVersion4BlockBytesExactly)
{
    PdicWriterOptions options;
    options.block_size = 64;
    const std::string file = build_pdic({{"apply", "use"}, {"apple", "fruit"}}, options);
    ASSERT_EQ(file.size(), 256u + 64 + 64);
    EXPECT_EQ(u16le(file, 140), 0x0400u);
    EXPECT_EQ(u16le(file, 142), 6u);  // longest headword 5, plus room for its zero byte
    EXPECT_EQ(u16le(file, 144), 6u);
    EXPECT_EQ(u16le(file, 146), 64u);
    EXPECT_EQ(u16le(file, 148), 1u);
    EXPECT_EQ(u8(file, 165), 0u);
    EXPECT_EQ(u8(file, 180), 0u);
    EXPECT_EQ(u32le(file, 184), 0u);
    EXPECT_EQ(file.substr(256, 12), bytes({0, 0, 'a', 'p', 'p', 'l', 'e', 0, 0, 0, 0, 0}));
    // The leading 1 says the block spans one unit. "apply" was given first but sorts second: it
    // shares "appl" with "apple", so it stores prefix 4 and the tail "y", and its length is 2 + 1
    // + 3 = 6.
    const std::string block = bytes({0x01, 0x00, 0x0C, 0x00, 0x00, 'a',  'p', 'p',  'l',  'e', 0x00, 0x00, 'f',  'r',
                                     'u',  'i',  't',  0x06, 0x00, 0x04, 'y', 0x00, 0x00, 'u', 's',  'e',  0x00, 0x00});
    EXPECT_EQ(file.substr(320, block.size()), block);
    EXPECT_EQ(file.substr(320 + block.size()), std::string(64 - block.size(), '\0'));
}

TEST(PdicWriter, WritesTheVersion5BlockBytesExactly)
{
    PdicWriterOptions options;
    options.version = 5;
    options.block_size = 64;
    const std::string file = build_pdic({{"\x91", "\x92"}}, options);
    EXPECT_EQ(u16le(file, 140), 0x0500u);
    EXPECT_EQ(u8(file, 165) & 0x08, 0x08u);
    // Length 3 covers 0x91, its zero and 0x92. The two bytes between length and headword are
    // prefix and attribute, and the headword and text bytes are stored as given, without encoding.
    EXPECT_EQ(file.substr(320, 11), bytes({0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x91, 0x00, 0x92, 0x00, 0x00}));
}

TEST(PdicWriter, BlocksRebuildEveryEntryInAllLayouts)
{
    const std::vector<WriterEntry> entries = sample_entries(600, 7);
    const std::vector<WriterEntry> expected = sorted(entries);
    for (int version : {4, 5}) {
        for (bool wide : {false, true}) {
            for (int extended : {0, 100}) {
                for (int block_size : {64, 256, 1024}) {
                    SCOPED_TRACE(testing::Message() << "version " << version << " wide " << wide << " extended "
                                                    << extended << " block " << block_size);
                    // Filled by position, so a new or moved field in PdicWriterOptions changes
                    // what these values set.
                    PdicWriterOptions options{version, block_size, wide, extended, false};
                    const PdicFile f = parse_pdic(build_pdic(entries, options));
                    EXPECT_EQ(f.version, version == 5 ? 0x0500u : 0x0400u);
                    EXPECT_EQ(f.wide, wide ? 1u : 0u);
                    EXPECT_EQ(f.extended, static_cast<std::uint32_t>(extended));
                    expect_same_entries(entries_of(f), expected);
                    std::size_t longest_headword = 0, longest_text = 0;
                    for (const WriterEntry& e : expected) {
                        longest_headword = std::max(longest_headword, e.headword.size());
                        longest_text = std::max(longest_text, e.text.size());
                    }
                    EXPECT_GT(f.headword_length, longest_headword);
                    EXPECT_GT(f.text_length, longest_text);
                    ASSERT_FALSE(f.blocks.empty());
                    for (std::size_t b = 0; b < f.blocks.size(); ++b) {
                        const PdicBlock& block = f.blocks[b];
                        ASSERT_FALSE(block.entries.empty());
                        EXPECT_EQ(block.index_headword, block.entries.front().headword);
                        EXPECT_EQ(block.entries.front().prefix, 0u);
                        // Only a lone entry or a run of one headword may
                        // outgrow a block; it then spans whole blocks and
                        // the next is numbered after.
                        if (block.bytes_used > f.block_size) {
                            for (const PdicEntry& e : block.entries) {
                                EXPECT_EQ(e.headword, block.entries.front().headword);
                            }
                        }
                        // Rounds up to whole units: with 64-byte blocks, 64 bytes give (64 + 63) /
                        // 64 = 1 and 65 give 2.
                        EXPECT_EQ(block.leading_field, (block.bytes_used + f.block_size - 1) / f.block_size);
                        if (b > 0) {
                            EXPECT_EQ(block.number, f.blocks[b - 1].number + f.blocks[b - 1].leading_field);
                        }
                        for (std::size_t k = 1; k < block.entries.size(); ++k) {
                            const std::string& before = block.entries[k - 1].headword;
                            const std::string& now = block.entries[k].headword;
                            std::size_t shared = 0;
                            while (shared < before.size() && shared < now.size() && before[shared] == now[shared])
                                ++shared;
                            // Three caps: the bytes really shared, one byte of its own for each
                            // headword, and what the single prefix byte can hold. "apply" after
                            // "apple" gives min(4, 4, 255) = 4, a repeated "d" gives min(1, 0,
                            // 255) = 0.
                            EXPECT_EQ(block.entries[k].prefix, std::min({shared, now.size() - 1, std::size_t{255}}));
                        }
                    }
                }
            }
        }
    }
}

TEST(PdicWriter, AnEntryLargerThanABlockSpansWholeBlocksAndTheNextIsNumberedAfterIt)
{
    PdicWriterOptions options;
    options.block_size = 64;
    const std::vector<WriterEntry> entries = {{"a", "short"}, {"b", std::string(300, 'x')}, {"c", "after"}};
    const PdicFile f = parse_pdic(build_pdic(entries, options));
    ASSERT_EQ(f.blocks.size(), 3u);
    // 2 + (2+1+2+1+300) + 2 = 310 bytes: five blocks of 64.
    EXPECT_EQ(f.blocks[1].number, 1u);
    EXPECT_EQ(f.blocks[1].leading_field, 5u);
    // Block "a" is number 0 and spans one unit, "b" is number 1 and spans five, so "c" is 1 + 5 =
    // 6.
    EXPECT_EQ(f.blocks[2].number, 6u);
    expect_same_entries(entries_of(f), entries);
}

TEST(PdicWriter, EqualHeadwordsStayInOneBlock)
{
    // Lookups show the last block whose first headword is not greater than
    // the word, so "d" entries split over two blocks would hide the first.
    PdicWriterOptions options;
    options.block_size = 64;
    std::vector<WriterEntry> entries = {{"a", std::string(10, 'a')}};  // leaves room for one "d"
    // A "d" entry takes 2 + 1 + 2 + 1 + 20 = 26 bytes. The block of "a" holds 20 bytes with its
    // framing, so one would fit (46) and a second would not (72 > 64). The four together need 2 +
    // 4 * 26 + 2 = 108 bytes, hence two units.
    for (int i = 0; i < 4; ++i)
        entries.push_back({"d", std::string(20, static_cast<char>('0' + i))});
    entries.push_back({"e", "after"});
    const PdicFile f = parse_pdic(build_pdic(entries, options));
    ASSERT_EQ(f.blocks.size(), 3u);
    EXPECT_EQ(f.blocks[0].entries.size(), 1u);  // the run moved out of the first block
    EXPECT_EQ(f.blocks[1].entries.size(), 4u);  // and outgrew its own
    EXPECT_EQ(f.blocks[1].leading_field, 2u);
    EXPECT_EQ(f.blocks[2].number, 3u);
    expect_same_entries(entries_of(f), entries);
}

TEST(PdicWriter, PrefixCountsStopAt255)
{
    const std::string stem(300, 'q');
    const std::vector<WriterEntry> entries = {{stem + "a", "1"}, {stem + "b", "2"}, {"q", "3"}, {"qq", "4"}};
    // Sorted, the list is "q", "qq", stem + "a", stem + "b". The last stores a tail of 301 - 255 =
    // 46 bytes although just one of them differs.
    const PdicFile f = parse_pdic(build_pdic(entries, PdicWriterOptions{}));
    ASSERT_EQ(f.blocks.size(), 1u);
    ASSERT_EQ(f.blocks[0].entries.size(), 4u);
    EXPECT_EQ(f.blocks[0].entries[1].prefix, 1u);    // "qq" after "q"
    EXPECT_EQ(f.blocks[0].entries[2].prefix, 2u);    // the long one after "qq"
    EXPECT_EQ(f.blocks[0].entries[3].prefix, 255u);  // 300 shared bytes
    expect_same_entries(entries_of(f), sorted(entries));
}

TEST(PdicWriter, EqualHeadwordsKeepTheirOrderAndStoreOneTailByte)
{
    const std::vector<WriterEntry> entries = {{"d", "first"}, {"c", "x"}, {"d", "second"}};
    const PdicFile f = parse_pdic(build_pdic(entries, PdicWriterOptions{}));
    expect_same_entries(entries_of(f), {{"c", "x"}, {"d", "first"}, {"d", "second"}});
    EXPECT_EQ(f.blocks[0].entries[2].prefix, 0u);  // a headword keeps at least one byte of its own
}

TEST(PdicWriter, KeepOrderStoresEntriesAsGiven)
{
    PdicWriterOptions options;
    options.keep_order = true;
    const std::vector<WriterEntry> entries = {{"b", "1"}, {"a", "2"}};
    expect_same_entries(entries_of(parse_pdic(build_pdic(entries, options))), entries);
}

TEST(PdicWriter, BlocksAreClosedBeforeTheirPageOutgrowsTheResultPage)
{
    // Headwords of 260 bytes sharing 255: each entry costs few block bytes
    // but 260 page units, so page space ends the blocks, not block_size.
    std::vector<WriterEntry> entries;
    const std::string stem(255, 's');
    // After the first, an entry costs 2 + 1 + 5 + 1 + 1 = 10 block bytes, so 1000 would fit one
    // block of 32767. On the page each counts 260 + 6 units, and (65536 - 3) / 266 allows 246
    // entries.
    for (int i = 0; i < 1000; ++i)
        entries.push_back({stem + std::to_string(10000 + i), ""});
    PdicWriterOptions options;
    options.block_size = 32767;
    const PdicFile f = parse_pdic(build_pdic(entries, options));
    ASSERT_GT(f.blocks.size(), 1u);
    for (const PdicBlock& block : f.blocks) {
        std::size_t units = 3;
        for (const PdicEntry& e : block.entries)
            units += e.headword.size() + e.text.size() + 6;
        EXPECT_LE(units, 65536u);
    }
    expect_same_entries(entries_of(f), entries);
}

TEST(PdicWriter, SameEntriesInAnyOrderGiveIdenticalFiles)
{
    std::vector<WriterEntry> entries = sample_entries(300, 3);
    for (WriterEntry& e : entries)
        e.headword += std::to_string(&e - entries.data());  // distinct headwords
    std::vector<WriterEntry> shuffled = entries;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    for (int version : {4, 5}) {
        PdicWriterOptions options;
        options.version = version;
        EXPECT_EQ(build_pdic(entries, options), build_pdic(shuffled, options));
    }
}

TEST(PdicWriter, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* name;
        std::vector<WriterEntry> entries;
        PdicWriterOptions options;
        const char* message_part;
    };
    const PdicWriterOptions plain;
    PdicWriterOptions version3 = plain;
    version3.version = 3;
    PdicWriterOptions tiny_block = plain;
    tiny_block.block_size = 63;
    PdicWriterOptions negative_extension = plain;
    negative_extension.extended_header_length = -1;
    // The numbers in the messages count from 1. In the page case each part is within its own
    // limit, but 32766 + 32766 + 6 + 3 = 65541 units exceed 65536. Strings with a zero byte need
    // an explicit length, or the literal would end there.
    const std::vector<Case> cases = {
        {"no entries", {}, plain, "no entries"},
        {"empty headword", {{"a", "1"}, {"", "2"}}, plain, "entry 2 (\"\") has an empty headword"},
        {"zero in headword",
         {{std::string("a\0b", 3), "1"}},
         plain,
         "entry 1 (\"a\\x00b\") has a zero byte in its headword"},
        {"zero in text", {{"a", std::string("1\0", 2)}}, plain, "zero byte in its text"},
        {"headword too long", {{std::string(32767, 'h'), ""}}, plain, "headword longer than 32766 bytes"},
        {"text too long", {{"a", std::string(32767, 't')}}, plain, "text longer than 32766 bytes"},
        {"page too long", {{std::string(32766, 'h'), std::string(32766, 't')}}, plain, "too long for one result page"},
        {"version", {{"a", "1"}}, version3, "version must be 4 or 5"},
        {"block size", {{"a", "1"}}, tiny_block, "block size must be 64 to 32767"},
        {"extended header", {{"a", "1"}}, negative_extension, "extended header length"},
    };
    for (const Case& c : cases) {
        std::string file = "unchanged", error;
        EXPECT_FALSE(write_pdic(c.entries, c.options, file, error)) << c.name;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PdicWriter, RefusesMoreBlocksThanTwoByteNumbersCountUnlessTheyAreWide)
{
    // One entry per 64-byte block: 65,537 blocks need block number 65,536.
    std::vector<WriterEntry> entries;
    // Alone, an entry needs 2 + 2 + 1 + 8 + 1 + 45 + 2 = 61 of the 64 bytes, so a second one
    // cannot join it.
    for (int i = 0; i < 65537; ++i)
        entries.push_back({std::to_string(1000000 + i), std::string(45, 't')});
    PdicWriterOptions options;
    options.block_size = 64;
    std::string file, error;
    EXPECT_FALSE(write_pdic(entries, options, file, error));
    EXPECT_NE(error.find("wide block numbers"), std::string::npos) << error;
    options.wide_block_numbers = true;
    EXPECT_TRUE(write_pdic(entries, options, file, error)) << error;
    const PdicFile f = parse_pdic(file);
    ASSERT_EQ(f.blocks.size(), 65537u);
    EXPECT_EQ(f.blocks.back().number, 65536u);
    EXPECT_EQ(f.blocks.back().entries.at(0).headword, "1065536");
}

TEST(PdicWriter, RefusesAnIndexLongerThanTheHeaderCanCount)
{
    // 2,200 index entries of about 1,000 bytes need more than 32,767
    // blocks of 64 bytes.
    std::vector<WriterEntry> entries;
    // An index entry takes 2 + 1005 + 1 = 1008 bytes: 2,200 of them fill 34,650 blocks of 64 but
    // 17,325 of 128. The data needs 16 blocks of 64 for each entry, 35,200 in total, which
    // two-byte numbers still count, so the index alone causes the refusal.
    for (int i = 0; i < 2200; ++i)
        entries.push_back({std::to_string(10000 + i) + std::string(1000, 'h'), "t"});
    PdicWriterOptions options;
    options.block_size = 64;
    std::string file, error;
    EXPECT_FALSE(write_pdic(entries, options, file, error));
    EXPECT_NE(error.find("the index needs more than 32767 blocks"), std::string::npos) << error;
    options.block_size = 128;
    EXPECT_TRUE(write_pdic(entries, options, file, error)) << error;
}

// ---------------------------------------------------------------- LZ

// Expands a token stream straight from the token format. Returns nothing when
// the stream ends inside a token or a copy reaches before the output's start.
std::optional<std::string> reference_decompress(const std::string& in)
{
    std::size_t bit = 0;
    // Reads n bits, highest bit of each byte first, and returns false if the input ends before the
    // last of them.
    auto take = [&](int n, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= in.size())
                return false;
            value = value << 1 | ((static_cast<unsigned char>(in[bit / 8]) >> (7 - bit % 8)) & 1u);
        }
        return true;
    };
    std::string out;
    while (true) {
        std::uint32_t flag, value;
        if (!take(1, flag))
            return std::nullopt;
        // Flag 1 is followed by a literal byte. Flag 0 is followed by a nine-bit position, where 0
        // ends the stream, and then a four-bit count.
        if (flag == 1) {
            if (!take(8, value))
                return std::nullopt;
            out += static_cast<char>(value);
            continue;
        }
        std::uint32_t p, c;
        if (!take(9, p))
            return std::nullopt;
        if (p == 0)
            break;
        if (!take(4, c))
            return std::nullopt;
        // A position is a one-based offset into a 512-byte block. Below r it lies in the block
        // being written, otherwise in the one before. With 600 bytes out, r is 88 and base 512:
        // position 50 means 512 + 49 = 561, and position 100 means 512 + 99 - 512 = 99.
        const long r = static_cast<long>(out.size() % 512);
        const long base = static_cast<long>(out.size()) - r;
        const long source = static_cast<long>(p) < r ? base + p - 1 : base + p - 1 - 512;
        if (source < 0)
            return std::nullopt;
        // Copies 2 to 17 bytes one at a time, because the source may run into bytes this same copy
        // has just added.
        for (std::uint32_t k = 0; k < c + 2; ++k)
            out += out[static_cast<std::size_t>(source) + k];
    }
    // After the end token there may only be the bits that fill up its last byte.
    if ((bit + 7) / 8 != in.size())
        return std::nullopt;  // trailing bytes beyond the end token
    return out;
}

TEST(LzCompressor, MatchesTheHandWorkedStream)
{
    // Two literals take 9 bits each. Then flag 0, position 1 and count 1 copy 3 bytes from offset
    // 0, the third being the "a" that the copy itself wrote. With the 10-bit end token that is 18
    // + 14 + 10 = 42 bits, or 6 bytes; the empty text is the end token alone, 2 bytes.
    EXPECT_EQ(lz_compress("ababa"), bytes({0xB0, 0xD8, 0x80, 0x11, 0x00, 0x00}));
    EXPECT_EQ(lz_compress(""), bytes({0x00, 0x00}));
}

TEST(LzCompressor, WindowPositionsFollowTheBlockRule)
{
    // position is the expected result for a copy from source once written bytes are out; 0 means
    // the source cannot be named, since 0 in the stream is the end token. Distances 2 to 513 can
    // be named, except that offset 511 of a block would need position 512, which nine bits cannot
    // hold.
    struct Case {
        std::size_t written, source;
        int position;
    } cases[] = {
        {600, 561, 50}, {600, 99, 100},  {600, 87, 88},                 // current block, previous block, distance 513
        {600, 599, 0},                                                  // distance 1 cannot be named
        {600, 86, 0},                                                   // distance 514
        {2, 0, 1},      {2, 1, 0},       {100, 98, 99}, {100, 200, 0},  // no source ahead of the output
        {512, 0, 1},    {512, 510, 511},                                // r = 0: every source is in the previous block
        {512, 511, 0},  {513, 511, 0},  // offset 511 of the previous block has no position
        {513, 512, 0},                  // distance 1
        {1024, 511, 0},                 // two blocks back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lz_window_position(c.written, c.source), c.position) << c.written << " " << c.source;
    }
}

TEST(LzCompressor, RoundTripsVariedText)
{
    std::mt19937 random(11);
    std::string all_bytes;
    for (int i = 0; i < 256; ++i)
        all_bytes += static_cast<char>(i);
    std::string boundary;  // a 40-byte phrase straddling 512-byte block edges again and again
    const std::string phrase = random_text(random, 40, "abcdefghij");
    // A round is 40 + 473 = 513 bytes, the greatest distance a position can name, so the phrase's
    // last copy is just within reach and each round starts one byte later in its block.
    while (boundary.size() < 3000)
        boundary += phrase + random_text(random, 473, "0123456789");
    std::string prose;
    while (prose.size() < 60000)
        prose += "cat\tanimal\\nmammal\n" + random_text(random, random() % 30, "aeiou rst");
    // The long run with one "b" puts it at offset 511 of the first block, where no copy can start.
    // "aa" and "aaa" are runs whose repeat at distance 1 cannot be named.
    const std::vector<std::string> texts = {
        "",
        "a",
        "ab",
        "aa",
        "aaa",
        std::string(10000, 'x'),
        all_bytes + all_bytes + all_bytes,
        random_text(random, 5000, all_bytes),
        boundary,
        prose,
        std::string(511, 'a') + "b" + std::string(600, 'a'),
        random_text(random, 2000, "ab"),
    };
    for (const std::string& text : texts) {
        const std::string packed = lz_compress(text);
        EXPECT_LE(packed.size(), lz_compressed_bound(text.size()));
        const std::optional<std::string> unpacked = reference_decompress(packed);
        ASSERT_TRUE(unpacked.has_value()) << "text of " << text.size() << " bytes";
        EXPECT_TRUE(*unpacked == text) << "text of " << text.size() << " bytes";
        // The readers' own decompressor agrees.
        std::vector<unsigned char> out(text.size() + 1);
        const std::string input = packed + '\0';
        const DecompressResult result = decompress_bounded(
            out.data(), out.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size());
        EXPECT_EQ(result.status, DecompressStatus::finished);
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out.data()), result.length) == text);
    }
    // A copy spends 14 bits on at most 17 bytes, which makes the limit 1029 + 8 = 1037. At best
    // the run is two literals, 589 copies and the end token, 8,274 bits or 1,035 bytes, so the
    // compressor has to use nearly full-length copies throughout.
    EXPECT_LT(lz_compress(std::string(10000, 'x')).size(), 10000u * 14 / 17 / 8 + 8);
    EXPECT_LT(lz_compress(prose).size(), prose.size() / 2);

    // A compressor used before gives what a new one gives: nothing of an
    // earlier text leaks into the next, whatever their sizes.
    LzCompressor reused;
    for (const std::string& text : texts) {
        EXPECT_EQ(reused.compress(text), lz_compress(text)) << "text of " << text.size() << " bytes";
    }
    EXPECT_EQ(reused.compress(prose.substr(100, 3000)), lz_compress(prose.substr(100, 3000)));
}

// ---------------------------------------------------------------- KDIC

struct KdicRecord {
    std::uint32_t offset;
    std::string bytes;
};

struct KdicFile {
    std::string name, type, creator;
    std::uint32_t created, modified;
    std::vector<KdicRecord> records;
    // First and last headword of each data record, as the headword record lists them.
    std::vector<std::pair<std::string, std::string>> headword_pairs;
    std::vector<std::string> texts;  // decompressed data records
};

KdicFile parse_kdic(const std::string& file)
{
    KdicFile f{};
    f.name = file.substr(0, file.find('\0'));
    f.created = u32be(file, 36);
    f.modified = u32be(file, 40);
    f.type = file.substr(60, 4);
    f.creator = file.substr(64, 4);
    const unsigned count = u16be(file, 76);
    // The record list starts at offset 78 with 8 bytes a record, of which the first 4 are the
    // offset. Lengths are not stored: a record ends where the next begins or at the end of the
    // file, so the offsets have to be read before the bytes can be cut.
    for (unsigned i = 0; i < count; ++i)
        f.records.push_back({u32be(file, 78 + 8 * i), {}});
    for (unsigned i = 0; i < count; ++i) {
        const std::uint32_t end = i + 1 < count ? f.records[i + 1].offset : static_cast<std::uint32_t>(file.size());
        EXPECT_LE(f.records[i].offset, end);
        f.records[i].bytes = file.substr(f.records[i].offset, end - f.records[i].offset);
    }
    // Record 0 lists headwords and holds no dictionary text, so the data records number one less
    // than the count.
    const std::size_t index_count = count - 1;
    const std::string& record0 = f.records.at(0).bytes;
    EXPECT_EQ(record0.substr(0, 16 + 2 * index_count), std::string(16 + 2 * index_count, '\0'));
    // The pairs follow 16 zero bytes and 2 more for each data record, and must fill the rest of
    // the record exactly.
    std::size_t at = 16 + 2 * index_count;
    for (std::size_t i = 0; i < index_count; ++i) {
        const std::size_t z1 = record0.find('\0', at);
        const std::size_t z2 = record0.find('\0', z1 + 1);
        f.headword_pairs.push_back({record0.substr(at, z1 - at), record0.substr(z1 + 1, z2 - z1 - 1)});
        at = z2 + 1;
    }
    EXPECT_EQ(at, record0.size());
    for (std::size_t i = 1; i < count; ++i) {
        EXPECT_LE(f.records[i].bytes.size(), 65536u);
        const std::optional<std::string> text = reference_decompress(f.records[i].bytes);
        EXPECT_TRUE(text.has_value()) << "record " << i;
        f.texts.push_back(text.value_or(""));
    }
    return f;
}

// The two characters backslash and n are left as they are, so this gives back the entries as
// written only if their texts held no line breaks.
std::vector<WriterEntry> lines_of(const KdicFile& f)
{
    std::vector<WriterEntry> out;
    for (const std::string& text : f.texts) {
        EXPECT_TRUE(text.empty() || text.back() == '\n');
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t lf = text.find('\n', at);
            const std::string line = text.substr(at, lf - at);
            const std::size_t tab = line.find('\t');
            out.push_back({line.substr(0, tab), line.substr(tab + 1)});
            at = lf + 1;
        }
    }
    return out;
}

std::string build_kdic(const std::vector<WriterEntry>& entries, const KdicWriterOptions& options)
{
    std::string file, error;
    EXPECT_TRUE(write_kdic(entries, options, file, error)) << error;
    return file;
}

TEST(KdicWriter, WritesAPalmDatabaseWithCreatorKdicAndAHeadwordRecord)
{
    KdicWriterOptions options;
    options.database_name = "Test words";
    options.max_lines_per_record = 2;
    const std::vector<WriterEntry> entries = {{"dog", "canine"}, {"cat", "animal\r\nmammal"}, {"emu", "bird"}};
    const std::string file = build_kdic(entries, options);
    const KdicFile f = parse_kdic(file);
    EXPECT_EQ(f.name, "Test words");
    EXPECT_EQ(f.creator, "Kdic");
    // The times are constants rather than the time of the run, which byte-identical files depend
    // on.
    EXPECT_EQ(f.created, 3786912000u);
    EXPECT_EQ(f.modified, 3786912000u);
    ASSERT_EQ(f.records.size(), 3u);
    // 78 header bytes, 3 list entries of 8 and 2 more bytes before the first record.
    EXPECT_EQ(f.records[0].offset, 78u + 3 * 8 + 2);
    EXPECT_EQ(u16be(file, 76), 3u);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(f.headword_pairs, (std::vector<Pair>{{"cat", "dog"}, {"emu", "emu"}}));
    EXPECT_EQ(f.texts, (std::vector<std::string>{"cat\tanimal\\nmammal\ndog\tcanine\n", "emu\tbird\n"}));
}

TEST(KdicWriter, LineBreaksOfEveryKindBecomeBackslashN)
{
    // CR LF counts as one break, not two, and a break at the end of the text is kept.
    const KdicFile f = parse_kdic(build_kdic({{"w", "a\r\nb\nc\rd\r\n"}}, KdicWriterOptions{}));
    EXPECT_EQ(f.texts, std::vector<std::string>{"w\ta\\nb\\nc\\nd\\n\n"});
}

// A stem and a number; formatted by hand because gcc 12 warns falsely
// (-Wrestrict) on a literal joined to std::to_string inside long tests.
std::string numbered(const char* stem, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", stem, number);
    return text;
}

TEST(KdicWriter, RecordsStayWithinTheReadersLimits)
{
    std::mt19937 random(9);
    std::vector<WriterEntry> entries;
    // Incompressible texts push against the compressed limit, many short
    // lines against the line limit, a few big ones against the page.
    std::string all_bytes;
    for (int i = 1; i < 256; ++i) {
        if (i != '\t' && i != '\n' && i != '\r' && i != '\\')
            all_bytes += static_cast<char>(i);
    }
    // Random bytes hardly repeat, so they mostly cost 9 bits as literals. Two big texts pack to
    // about 45,000 bytes; a third would make 67,500, past 65,536, though the page would still hold
    // it. "huge" alone takes about 65,250, which leaves room for a few short lines.
    for (int i = 0; i < 12; ++i)
        entries.push_back({numbered("big", 10 + i), random_text(random, 20000, all_bytes)});
    for (int i = 0; i < 2000; ++i)
        entries.push_back({numbered("w", 10000 + i), "short"});
    entries.push_back({"huge", random_text(random, 58000, all_bytes)});
    for (int lines : {250, 10000}) {
        KdicWriterOptions options;
        options.max_lines_per_record = lines;
        options.max_record_text_bytes = 65536;  // only the readers' limits close a record
        const KdicFile f = parse_kdic(build_kdic(entries, options));
        for (std::size_t i = 0; i < f.texts.size(); ++i) {
            const std::string& text = f.texts[i];
            const std::size_t line_count = std::count(text.begin(), text.end(), '\n');
            EXPECT_LE(line_count, static_cast<std::size_t>(lines));
            // The page spends 4 more units on a line than its bytes here, so short lines fill it
            // faster than their text suggests: 17 units for the 13 bytes of "w10000", TAB, "short"
            // and line feed.
            EXPECT_LE(text.size() + 4 * line_count, 65533u);
            EXPECT_EQ(f.headword_pairs[i].first, text.substr(0, text.find('\t')));
        }
        expect_same_entries(lines_of(f), sorted(entries));
        // Six pairs of big texts; "huge" with the first 19 short lines that
        // still fit; the other 1,981 short lines by the line limit.
        EXPECT_EQ(f.texts.size(), lines == 250 ? 6u + 1u + 8u : 6u + 1u + 1u);
    }
}

TEST(KdicWriter, EqualHeadwordsMoveWholeToTheNextRecord)
{
    KdicWriterOptions options;
    options.max_lines_per_record = 3;
    const std::vector<WriterEntry> entries = {{"a", "1"}, {"b", "2"}, {"d", "3"}, {"d", "4"}, {"e", "5"}};
    // The third line would be the first "d". The run moves on whole, so the first record closes
    // with two lines although three are allowed.
    const KdicFile f = parse_kdic(build_kdic(entries, options));
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(f.headword_pairs, (std::vector<Pair>{{"a", "b"}, {"d", "e"}}));
    expect_same_entries(lines_of(f), entries);
    // A run longer than a record has to be split.
    std::vector<WriterEntry> long_run(5, WriterEntry{"d", "x"});
    const KdicFile split = parse_kdic(build_kdic(long_run, options));
    EXPECT_EQ(split.headword_pairs, (std::vector<Pair>{{"d", "d"}, {"d", "d"}}));
}

TEST(KdicWriter, RecordsCloseAtTheTargetSizeButKeepEqualHeadwords)
{
    KdicWriterOptions options;
    options.max_record_text_bytes = 20;
    // Lines of 7 bytes ("a\t1234\n"); "long" is one line past the target;
    // the three "d" lines together are too.
    const std::vector<WriterEntry> entries = {
        {"a", "1234"}, {"b", "1234"}, {"c", "1234"}, {"d", "1234"},
        {"d", "5678"}, {"d", "9012"}, {"e", "1234"}, {"long", std::string(30, 'x')},
        {"m", "1234"}};
    // Unlike the line limit, the target size does not move this run: "c" and the first "d" make 14
    // bytes, and the other two join them for 28. "a" and "b" stop at 14 because "c" would make 21.
    // "long" has 36 bytes and gets a record of its own.
    const KdicFile f = parse_kdic(build_kdic(entries, options));
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(f.headword_pairs, (std::vector<Pair>{{"a", "b"}, {"c", "d"}, {"e", "e"}, {"long", "long"}, {"m", "m"}}));
    expect_same_entries(lines_of(f), entries);
}

TEST(KdicWriter, RecordsGrowWhenTheRecordCountWouldOverflow)
{
    // One byte per record would need a record for each of 70,000 entries;
    // the record count holds 65,535 with the headword record.
    std::vector<WriterEntry> entries;
    for (int i = 0; i < 70000; ++i)
        entries.push_back({numbered("w", 100000 + i), "t"});
    KdicWriterOptions options;
    options.max_record_text_bytes = 1;
    const std::string file = build_kdic(entries, options);
    const KdicFile f = parse_kdic(file);
    EXPECT_LE(f.records.size(), 65535u);
    EXPECT_EQ(u16be(file, 76), f.records.size());
    expect_same_entries(lines_of(f), entries);
}

TEST(KdicWriter, SameEntriesGiveIdenticalFiles)
{
    std::vector<WriterEntry> entries = sample_entries(400, 5);
    for (WriterEntry& e : entries)
        e.headword += std::to_string(&e - entries.data());  // distinct headwords
    std::vector<WriterEntry> shuffled = entries;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
    EXPECT_EQ(build_kdic(entries, KdicWriterOptions{}), build_kdic(shuffled, KdicWriterOptions{}));
}

TEST(KdicWriter, RefusesWhatTheLineStructureCannotCarry)
{
    struct Case {
        const char* name;
        std::vector<WriterEntry> entries;
        const char* message_part;
    };
    // TAB ends the headword, a line feed ends the entry, and backslash n stands for a break in the
    // text, so none could be told from content. The long text is refused although a run of one
    // letter packs well: at 9 bits a byte, 58,300 would need 65,588, more than a record's 65,536.
    const std::vector<Case> cases = {
        {"no entries", {}, "no entries"},
        {"tab in headword", {{"a\tb", "1"}}, "TAB or line break in its headword"},
        {"line break in headword", {{"a\nb", "1"}}, "TAB or line break in its headword"},
        {"backslash n in headword", {{"a\\nb", "1"}}, "backslash followed by n in its headword"},
        {"backslash n in text", {{"a", "C:\\new"}}, "backslash followed by n in its text"},
        {"tab in text", {{"a", "1\t2"}}, "TAB in its text"},
        {"zero in text", {{"a", std::string("1\0", 2)}}, "zero byte in its text"},
        {"too long", {{"ok", "1"}, {"a", std::string(58300, 't')}}, "entry 2 (\"a\") is too long for one KDIC record"},
    };
    for (const Case& c : cases) {
        std::string file, error;
        EXPECT_FALSE(write_kdic(c.entries, KdicWriterOptions{}, file, error)) << c.name;
        EXPECT_NE(error.find(c.message_part), std::string::npos) << c.name << ": " << error;
    }
    KdicWriterOptions long_name;
    // The name field of a Palm database has 32 bytes including its zero, so 31 characters is the
    // longest name.
    long_name.database_name = std::string(32, 'n');
    std::string file, error;
    EXPECT_FALSE(write_kdic({{"a", "1"}}, long_name, file, error));
    EXPECT_NE(error.find("database name"), std::string::npos) << error;
}

TEST(KdicWriter, BackslashesBeforeALineBreakStayBackslashes)
{
    // "a\" CR LF "b" is stored as a, \, \n, b: the first backslash is not
    // followed by n, so it reads as itself.
    const KdicFile f = parse_kdic(build_kdic({{"w", "a\\\r\nb\\"}}, KdicWriterOptions{}));
    // The text's last backslash stands before the line feed that ends the entry, not before an n,
    // so it too stays a plain backslash.
    EXPECT_EQ(f.texts, std::vector<std::string>{"w\ta\\\\nb\\\n"});
}

// ---------------------------------------------------------------- files

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        }
        closedir(dir);
    }
    // readdir gives names in no particular order, so sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse)
{
    TempFolder folder;
    const std::string path = folder.write("dict.pdic", "old contents");
    std::string error;
    ASSERT_TRUE(write_file_atomically(path, "new", error)) << error;
    EXPECT_EQ(TempFolder::read(path), "new");
    ASSERT_TRUE(write_file_atomically(folder.file("other.kdic"), std::string(100000, 'k'), error)) << error;
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"dict.pdic", "other.kdic"}));
}

TEST(AtomicFile, PiecesReplaceTheFileOnlyAtCommit)
{
    TempFolder folder;
    const std::string path = folder.write("dict.pdic", "old contents");
    {
        // The inner scope makes the destructor run without a commit, which has to remove the
        // waiting file. An empty piece must count as success.
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.write("new ") && file.write("") && file.write(std::string(70000, 'n'))) << file.error();
        EXPECT_EQ(TempFolder::read(path), "old contents");
        EXPECT_EQ(names_in(folder.path()).size(), 2u) << "the new file waits beside the old one";
    }
    // Dropped without commit: the old file stays and nothing else.
    EXPECT_EQ(TempFolder::read(path), "old contents");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"dict.pdic"});

    AtomicFileWriter file(path);
    ASSERT_TRUE(file.write("new ") && file.write("pieces") && file.commit()) << file.error();
    EXPECT_EQ(TempFolder::read(path), "new pieces");
    EXPECT_FALSE(file.write("more")) << "a committed file takes nothing more";
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"dict.pdic"});

    // A folder's own path cannot be replaced by a file. The write fails already, commit must fail
    // as well, and the message names the path.
    AtomicFileWriter refused(folder.path());
    EXPECT_FALSE(refused.write("x"));
    EXPECT_FALSE(refused.commit());
    EXPECT_NE(refused.error().find(folder.path()), std::string::npos) << refused.error();
}

TEST(AtomicFile, FailureNamesThePathAndLeavesNothingBehind)
{
    TempFolder folder;
    std::string error;
    const std::string missing = folder.file("no/such/folder.pdic");
    EXPECT_FALSE(write_file_atomically(missing, "x", error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // A folder in the way of the rename.
    const std::string taken = folder.file("taken");
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((taken + "/inner").c_str(), 0755), 0);
    // The data may already be written when the rename fails, so the listing below checks that no
    // temporary file stays beside the folder.
    EXPECT_FALSE(write_file_atomically(taken, "x", error));
    EXPECT_NE(error.find(taken), std::string::npos) << error;
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"taken"});
}

}  // namespace
