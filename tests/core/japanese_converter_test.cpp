/*
 * Checks how JapaneseConverter turns Shift-JIS bytes into UTF-16, in a counted form that writes to
 * a second buffer and an in-place form that rewrites wide units up to a zero. One table of cases
 * drives both forms and is used again to compare the in-place form with and without a capacity.
 * The remaining tests look at the mapping table itself: its shape, some chosen values, and then
 * each code of rows 1 to 84 against glibc's iconv.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoding/japanese_converter.h"
#include "support/widened_text.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Exactly count + 1 units on the heap, so a sanitizer sees any overrun.
std::u16string decode(const Bytes& bytes)
{
    Bytes src(bytes);
    // One unit per byte plus the terminator is the most the decoder may write. The 0x5555 filling
    // makes a unit it failed to write show up in the result, which ends at the first zero.
    std::vector<WCHAR> dst(src.size() + 1, 0x5555);
    JapaneseConverter().decode(dst.data(), src.data(), static_cast<int>(src.size()));
    return std::u16string(dst.data());
}

const auto in_place_buffer = decode_in_place_buffer<JapaneseConverter>;
const auto decode_in_place = decode_in_place_text<JapaneseConverter>;

// The two results differ where a lead byte is followed by something that is no trail. The counted
// form drops both, the in-place form only the lead: 82 0D 41 gives "A" in the first and "\rA" in
// the second.
struct Case {
    const char* what;
    Bytes bytes;
    std::u16string counted;   // decode
    std::u16string in_place;  // decode_in_place
};

// Cells without a character are expected as U+FFFF, not dropped. Pairs are taken from the left: in
// 82 82 A0 the first two bytes make U+FF42, and A0 is left to stand alone as U+00A0.
const Case CASES[] = {
    {"empty", {}, u"", u""},
    {"hiragana a", {0x82, 0xA0}, u"\u3042", u"\u3042"},
    {"first kanji", {0x88, 0x9F}, u"\u4E9C", u"\u4E9C"},
    {"last mapped cell", {0xEA, 0xA4}, u"\u7199", u"\u7199"},
    {"wave dash", {0x81, 0x60}, u"\uFF5E", u"\uFF5E"},
    {"full-width reverse solidus", {0x81, 0x5F}, u"\uFF3C", u"\uFF3C"},
    {"0x5C and 0x7E stay ASCII", {0x5C, 0x7E}, u"\\~", u"\\~"},
    {"row 13 is blank", {0x87, 0x40}, u"\uFFFF", u"\uFFFF"},
    {"row 84 cell 7 is blank", {0xEA, 0xA5}, u"\uFFFF", u"\uFFFF"},
    {"rows past 84 are blank", {0xEB, 0x40, 0xEF, 0xFC}, u"\uFFFF\uFFFF", u"\uFFFF\uFFFF"},
    {"half-width katakana", {0xA1, 0xB1, 0xDF}, u"\uFF61\uFF71\uFF9F", u"\uFF61\uFF71\uFF9F"},
    {"single bytes outside ASCII", {0xA0, 0x80, 0xFD, 0xFF}, u"\u00A0\u0080\u00FD\u00FF", u"\u00A0\u0080\u00FD\u00FF"},
    {"0xF0 is no lead", {0xF0, 0x40}, u"\u00F0@", u"\u00F0@"},
    {"trail 0x80 and 0x9E, 0x9F and 0xFC",
     {0x81, 0x80, 0x81, 0x9E, 0x81, 0x9F, 0x81, 0xFC},
     u"\u00F7\u25C7\u25C6\u25EF",
     u"\u00F7\u25C7\u25C6\u25EF"},
    {"lead then CR", {0x82, 0x0D, 'A'}, u"A", u"\rA"},
    {"lead then 0x7F",
     {0x82, 0x7F, 'A'},
     u"A",
     u"\x7F"
     u"A"},
    {"lead then 0xFD", {0x82, 0xFD, 'A'}, u"A", u"\u00FDA"},
    {"a lead byte is also a valid trail", {0x82, 0x82, 0xA0}, u"\uFF42\u00A0", u"\uFF42\u00A0"},
    {"lead then a zero byte", {'A', 0x82, 0x00, 'B'}, u"AB", u"A"},
    {"lead as the last byte", {'A', 0x82}, u"A", u"A"},
    {"mixed", {'A', 0x82, 0xA0, 'B', 0xB1}, u"A\u3042B\uFF71", u"A\u3042B\uFF71"},
    {"long ASCII run then a code",
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0x82, 0xA0, 'j'},
     u"abcdefghi\u3042j",
     u"abcdefghi\u3042j"},
};

TEST(JapaneseConverter, DecodesTheCasesOfBothForms)
{
    for (const Case& c : CASES) {
        EXPECT_EQ(decode(c.bytes), c.counted) << c.what;
        EXPECT_EQ(decode_in_place(c.bytes), c.in_place) << c.what;
    }
}

TEST(JapaneseConverter, CountDrivesDecodeNotTheNul)
{
    // A zero byte within the count is a character; nothing past the count is read.
    Bytes src = {'A', 0x00, 'B', 0x82, 0xA0};
    std::vector<WCHAR> dst(5, 0x5555);
    // The count of 4 ends right after the lead 0x82, so its trail 0xA0 must not be read and the
    // lead is dropped. That leaves A, 0 and B plus the terminator, four units in all, with the
    // fifth untouched.
    JapaneseConverter().decode(dst.data(), src.data(), 4);
    EXPECT_EQ(std::vector<WCHAR>(dst.begin(), dst.begin() + 4), (std::vector<WCHAR>{'A', 0, 'B', 0}));
    EXPECT_EQ(dst[4], 0x5555);
    // With nothing to decode, only the terminator is written, so a buffer of one unit is enough.
    for (int count : {0, -1, -100}) {
        WCHAR one = 0x5555;
        JapaneseConverter().decode(&one, src.data(), count);
        EXPECT_EQ(one, 0) << count;
    }
}

TEST(JapaneseConverter, InPlaceLeavesTheTailAsItWas)
{
    // The result is shorter than the input, and only its own terminator is written behind it. In
    // the second line two codes become two units and a zero at index 2, while the old 0x9F at
    // index 3 stays.
    EXPECT_EQ(in_place_buffer({'A', 0x82, 0xA0, 'B'}), (std::vector<WCHAR>{'A', 0x3042, 'B', 0, 0}));
    EXPECT_EQ(in_place_buffer({0x82, 0xA0, 0x88, 0x9F}), (std::vector<WCHAR>{0x3042, 0x4E9C, 0, 0x9F, 0}));
}

// The low byte of 0x140 is 0x40, a valid trail, so a decoder that looked at the low byte alone
// would wrongly join it to the lead 0x82.
TEST(JapaneseConverter, InPlacePassesUnitsAboveAByteThrough)
{
    // Not a lead and not a trail: the lead before it is dropped, the unit stays.
    EXPECT_EQ(in_place_buffer({0x3042, 0x82, 0x140, 'A'}), (std::vector<WCHAR>{0x3042, 0x140, 'A', 0, 0}));
}

// The capacity only lets ASCII runs be read in blocks: the whole buffer must
// come out as from the NUL form, whatever follows the NUL within the capacity.
TEST(JapaneseConverter, InPlaceWithACapacityMatchesTheNulForm)
{
    std::vector<std::vector<WCHAR>> texts;
    for (const Case& c : CASES)
        texts.emplace_back(c.bytes.begin(), c.bytes.end());
    // Blocks of eight holding a NUL, 0x7F, 0x80 or a wide unit at each place.
    for (WCHAR odd : {0x00, 0x7F, 0x80, 0x82, 0xFF, 0x100, 0x7F80, 0xFF80, 0xFFFF})
        for (std::size_t at = 0; at < 20; ++at) {
            std::vector<WCHAR> text(20, 'a');
            // Twenty units make two blocks of eight and four left over, so the odd unit is tried
            // at each place in a block and also in the remainder.
            text[at] = odd;
            // A two-byte code and more ASCII follow, to show that decoding carries on correctly
            // after the run.
            text.insert(text.end(), {0x82, 0xA0, 'b', 'c'});
            texts.push_back(text);
        }
    for (const std::vector<WCHAR>& text : texts)
        for (std::size_t tail : {0, 1, 9}) {
            std::vector<WCHAR> expected(text);
            expected.push_back(0);
            // The units behind the NUL belong to the compared buffer, so a block write that spills
            // past the end of the text is caught.
            expected.insert(expected.end(), tail, 'z');
            std::vector<WCHAR> actual(expected);
            JapaneseConverter().decode_in_place(expected.data());
            // The capacity counts the whole buffer, with the NUL and the tail, not just the text.
            JapaneseConverter().decode_in_place(actual.data(), actual.size());
            EXPECT_EQ(actual, expected) << text.size() << " units, tail " << tail;
        }
}

TEST(JisTable, HasTheShapeOfJisX0208)
{
    int mapped = 0;
    int last = -1;
    for (int i = 0; i < JIS_ROWS * JIS_CELLS; ++i) {
        if (jis_table[i] != 0xFFFF) {
            ++mapped;
            last = i;
        }
    }
    EXPECT_EQ(mapped, 6879);
    // Indexes start at 0, so 83 full rows plus 5 is row 84, cell 6: the code EA A4 of the cases
    // above, after which all cells are blank.
    EXPECT_EQ(last, 83 * JIS_CELLS + 5);
    EXPECT_EQ(jis_table[last], 0x7199);
    // Takes row and cell numbers counted from 1, as the standard does, while the table counts from
    // 0.
    auto cell = [](int row, int column) { return jis_table[(row - 1) * JIS_CELLS + (column - 1)]; };
    for (int row = 9; row <= 15; ++row)
        for (int column = 1; column <= JIS_CELLS; ++column)
            EXPECT_EQ(cell(row, column), 0xFFFF) << row << "-" << column;
    for (int column = 52; column <= JIS_CELLS; ++column)
        EXPECT_EQ(cell(47, column), 0xFFFF) << "47-" << column;
}

// Mappings of Shift-JIS to Unicode disagree on these codes. For example, 81 60 is U+FF5E in code
// page 932 but U+301C in others.
TEST(JisTable, HoldsTheCodePage932Values)
{
    struct Check {
        Bytes code;
        char16_t unit;
    };
    const Check checks[] = {
        {{0x81, 0x5C}, 0x2015}, {{0x81, 0x5F}, 0xFF3C}, {{0x81, 0x60}, 0xFF5E}, {{0x81, 0x61}, 0x2225},
        {{0x81, 0x7C}, 0xFF0D}, {{0x81, 0x91}, 0xFFE0}, {{0x81, 0x92}, 0xFFE1}, {{0x81, 0xCA}, 0xFFE2},
    };
    for (const Check& check : checks)
        EXPECT_EQ(decode(check.code), std::u16string(1, check.unit)) << std::hex << int(check.code[1]);
}

// glibc's CP932 decoder, one code at a time; 0xFFFF where it has no character.
char16_t iconv_cp932(iconv_t cd, unsigned char lead, unsigned char trail)
{
    // Returns the descriptor to its initial state, so that a code which failed before cannot
    // affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8];
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = 2;
    std::size_t out_left = sizeof out;
    // Both bytes must be used up and give exactly one UTF-16 unit. A pair read as two separate
    // characters would give four bytes and so counts as no character.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        sizeof out - out_left != 2)
        return 0xFFFF;
    // The output is UTF-16LE, low byte first: 42 30 becomes 0x3042.
    return static_cast<char16_t>(out[0] | out[1] << 8);
}

TEST(JisTable, AgreesWithGlibcCp932OnEveryCodeOfRows1To84)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (int lead = 0x81; lead <= 0xEA; ++lead) {
        // 0xA0 to 0xDF are single bytes, half-width katakana among them, and never start a pair.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            // Lead 0x87 covers rows 13 and 14, with trails below 0x9F belonging to row 13. Code
            // page 932 has extra characters there that this table leaves blank, so iconv is not
            // asked.
            bool row_13 = lead == 0x87 && trail < 0x9F;
            char16_t expected = row_13 ? 0xFFFF : iconv_cp932(cd, lead, trail);
            ASSERT_EQ(decode({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)}),
                      std::u16string(1, expected))
                << std::hex << lead << " " << trail;
            ++compared;
        }
    }
    iconv_close(cd);
    // Guards against skipping too much: 31 + 11 leads with 188 trails each make 7,896 codes, which
    // is 84 rows of 94 cells.
    EXPECT_EQ(compared, JIS_ROWS * JIS_CELLS);
}

}  // namespace
