/*
 * Checks that Bocu1Decoder turns BOCU-1 bytes into UTF-16, both from a byte buffer into a separate
 * one and in place in a buffer of widened units. The table cases run through both forms and must
 * give the same text. The other tests pin down the edges: a NUL in the middle of a character, a
 * null source, units above a byte, and the state a character leaves for the next. With ICU
 * available, text it encodes must come back unchanged through both forms.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "encoding/bocu1_decoder.h"

#include "support/bmp_text.h"
#include "support/widened_text.h"

namespace {

using Bytes = std::vector<unsigned char>;

// dst holds exactly as many units as src has bytes, plus one.
std::u16string decode(const Bytes& bytes, int* written = nullptr)
{
    Bytes src(bytes);
    src.push_back(0);
    // The 0x5555 filler shows whether the terminator was really written: dst[n] stays nonzero
    // until the decoder stores one.
    std::vector<WCHAR> dst(bytes.size() + 1, 0x5555);
    int n = Bocu1Decoder().decode(dst.data(), src.data());
    if (written != nullptr)
        *written = n;
    EXPECT_EQ(dst[n], 0);
    return std::u16string(dst.data(), n);
}

const auto in_place_buffer = decode_in_place_buffer<Bocu1Decoder>;
const auto decode_in_place = decode_in_place_text<Bocu1Decoder>;

struct Case {
    const char* what;
    Bytes bytes;
    std::u16string text;
};

// Differences are added to prev, which starts at 0x40: 0x91 means +1 and gives 0x41, 'A'. In 0xD0
// 0x76 the two bytes make 0xA9, and 0x40 + 0xA9 is U+00E9; prev then moves to 0xC0, from which
// 0x4F 0xF4 goes back 0x4C to 't'.
const Case CASES[] = {
    {"empty", {}, u""},
    {"reset alone", {0xFF}, u""},
    {"single-byte differences", {0x91, 0x92}, u"AB"},
    {"space keeps prev, CR resets it", {0xFB, 0x4C, 0xD4, 0x20, 0x3F, 0x8B, 0x0D, 0x0A, 0x91}, u"\u65E5 \u672C\r\nA"},
    {"0xFF resets prev", {0xFB, 0x4C, 0xD4, 0xFF, 0x91}, u"\u65E5A"},
    {"hiragana prev", {0xFB, 0x11, 0x59, 0x64}, u"\u3042\u3044"},
    {"hangul prev", {0xFB, 0xC2, 0x49, 0x3A, 0xCB}, u"\uD55C\uAD6D"},
    {"two-byte forms", {0xD0, 0x76, 0x4F, 0xF4, 0xD0, 0x76}, u"\u00E9t\u00E9"},
    {"illegal trail counts as -1", {0xD0, 0x07}, u"\u007F"},
    {"supplementary keeps its low 16 bits", {0xFC, 0xFF, 0x5D}, u"\uF600"},
    {"lead 0x21 takes three bytes", {0x21, 0x30, 0x30, 0x91}, u"\u5DE7\u7712"},
    {"lead 0xFE takes three bytes", {0xFE, 0x21, 0x21, 0x91}, u"\uF05C\uF041"},
    // A NUL in trail position ends the text; the cut sequence writes nothing.
    {"cut two-byte sequence", {0x91, 0xD0}, u"A"},
    {"cut three-byte sequence after one trail", {0x91, 0xFB, 0x4C}, u"A"},
    {"cut three-byte sequence at once", {0xFB}, u""},
};

TEST(Bocu1Decoder, DecodesTheCasesOfBothForms)
{
    for (const Case& c : CASES) {
        int written = -1;
        EXPECT_EQ(decode(c.bytes, &written), c.text) << c.what;
        EXPECT_EQ(written, static_cast<int>(c.text.size())) << c.what;
        EXPECT_EQ(decode_in_place(c.bytes), c.text) << c.what;
    }
}

TEST(Bocu1Decoder, StopsAtTheNulAndReadsNothingPastIt)
{
    // Bytes after a NUL in trail position are never read or decoded.
    const unsigned char src[] = {0x91, 0xFB, 0x4C, 0x00, 0x92, 0x93};
    WCHAR dst[5] = {0x5555, 0x5555, 0x5555, 0x5555, 0x5555};
    EXPECT_EQ(Bocu1Decoder().decode(dst, src), 1);
    EXPECT_EQ(dst[0], u'A');
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 0x5555);
    // The widened buffer has one unit per byte and a closing zero. 'A' goes to slot 0, the
    // terminator replaces 0xFB in slot 1, slot 2 is the source NUL, and 0x92 shows that nothing
    // later was touched.
    EXPECT_EQ(in_place_buffer({0x91, 0xFB, 0x00, 0x92}), (std::vector<WCHAR>{'A', 0, 0, 0x92, 0}));
}

TEST(Bocu1Decoder, NullSourceWritesNothing)
{
    WCHAR dst = 0x5555;
    EXPECT_EQ(Bocu1Decoder().decode(&dst, nullptr), 0);
    EXPECT_EQ(dst, 0x5555);
}

TEST(Bocu1Decoder, EachCallStartsFromTheInitialState)
{
    // The second call would give U+65E6 if prev carried over.
    Bocu1Decoder decoder;
    const unsigned char first[] = {0xFB, 0x4C, 0xD4, 0x00};
    const unsigned char second[] = {0x91, 0x00};
    WCHAR dst[4];
    decoder.decode(dst, first);
    decoder.decode(dst, second);
    EXPECT_EQ(dst[0], u'A');
}

TEST(Bocu1Decoder, InPlaceLeavesTheTailAsItWas)
{
    // 0xFF writes nothing, so 'B' lands in slot 1 and the terminator in slot 2; the last zero is
    // the source's own.
    EXPECT_EQ(in_place_buffer({0x91, 0xFF, 0x92}), (std::vector<WCHAR>{'A', 'B', 0, 0}));
    EXPECT_EQ(in_place_buffer({0xFB, 0x4C, 0xD4}), (std::vector<WCHAR>{0x65E5, 0, 0xD4, 0}));
}

TEST(Bocu1Decoder, InPlacePassesUnitsAboveAByteThrough)
{
    // As a lead: written unchanged, prev untouched. As a trail: -1.
    EXPECT_EQ(decode_in_place(std::vector<unsigned char>{}), u"");
    // Had 0x3042 moved prev to 0x3070, 0x92 would give U+3072 instead of 'B'.
    std::vector<WCHAR> lead = in_place_buffer({0x91, 0x3042, 0x92});
    EXPECT_EQ(std::u16string(lead.data()), u"A\u3042B");
    std::vector<WCHAR> trail = in_place_buffer({0xD0, 0x100});
    EXPECT_EQ(std::u16string(trail.data()), u"\u007F");
}

TEST(Bocu1Decoder, NextPrevFollowsTheScriptBlocks)
{
    // Pairs sit on both sides of the block edges. Hiragana, Han and Hangul have one fixed prev
    // each; the other characters here take the middle of their 128-character group, so 0x30A0
    // gives 0x3080 + 0x40 = 0x30C0.
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0x0041, 0x0040}, {0x00E9, 0x00C0}, {0x303F, 0x3040}, {0x3040, 0x3070}, {0x309F, 0x3070},
        {0x30A0, 0x30C0}, {0x4DFF, 0x4DC0}, {0x4E00, 0x7711}, {0x9FA5, 0x7711}, {0x9FA6, 0x9FC0},
        {0xABFF, 0xABC0}, {0xAC00, 0xC1D1}, {0xD7A3, 0xC1D1}, {0xD7A4, 0xD7C0}, {0xFFFF, 0xFFC0},
    };
    for (auto [c, prev] : cases)
        EXPECT_EQ(Bocu1Decoder::next_prev(c), prev) << std::hex << c;
}

#ifdef KELMO_HAVE_ICU

void expect_round_trip(const std::u16string& text)
{
    std::string encoded = icu_bocu1(text);
    Bytes bytes(encoded.begin(), encoded.end());
    ASSERT_EQ(decode(bytes), text);
    ASSERT_EQ(decode_in_place(bytes), text);
}

TEST(Bocu1Decoder, GivesBackWhatIcuEncodesFromRandomBmpText)
{
    std::mt19937 random(20261220);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text = random_bmp_text(random);
        expect_round_trip(text);
        // The assertions in expect_round_trip return only from that helper, so the loop has to ask
        // for the failure itself to stop.
        if (HasFatalFailure())
            return;
    }
}

TEST(Bocu1Decoder, GivesBackLongAsciiRunsCutAtEveryLength)
{
    // Runs of every length around the sixteen-byte blocks, ended by a
    // character outside the ASCII state or the end of the text.
    const std::u16string letters = u"The quick brown fox\tjumps over the lazy dog\r\n0123456789 ~!@";
    for (std::size_t length = 0; length <= letters.size(); ++length) {
        for (const std::u16string& tail : {std::u16string(), std::u16string(u"\u6F22"), std::u16string(u"\u00E9x")}) {
            std::u16string run = letters.substr(0, length) + tail;
            expect_round_trip(run);
            std::u16string after_kana(1, u'\u3042');  // leaves the ASCII state first
            after_kana += run;
            after_kana += letters;
            expect_round_trip(after_kana);
        }
    }
}

TEST(Bocu1Decoder, GivesBackEveryBmpCodePointAfterEachKindOfPrev)
{
    for (const std::u16string& text : every_bmp_character_in_context())
        expect_round_trip(text);
}

#endif

}  // namespace
