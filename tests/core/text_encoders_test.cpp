/*
 * Checks that text encoded as BOCU-1, Shift-JIS or Western bytes comes out in the expected form,
 * and that text with no such form is refused. The two helpers at the top run the program's own
 * decoders, so the BOCU-1 and Shift-JIS tests can go from text to bytes and back. An outside
 * encoder gives a second opinion on the bytes: ICU for BOCU-1, where the build has it, and glibc's
 * iconv for Shift-JIS.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "encoding/text_encoders.h"
#include "support/bmp_text.h"

namespace {

std::u16string decode_bocu1(const std::string& bytes)
{
    std::vector<WCHAR> dst(bytes.size() + 1);
    // The decoder gets no length, so it relies on the NUL that c_str() puts after the last byte;
    // the count it returns sizes the result.
    int n = Bocu1Decoder().decode(dst.data(), reinterpret_cast<const unsigned char*>(bytes.c_str()));
    return std::u16string(dst.data(), n);
}

std::u16string decode_shift_jis(const std::string& bytes)
{
    std::vector<WCHAR> dst(bytes.size() + 1);
    JapaneseConverter().decode(dst.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
    // No count comes back here, so the result is read up to its first NUL; a text holding U+0000
    // would be cut short.
    return std::u16string(dst.data());
}

TEST(EncodeBocu1, WritesTheKnownForms)
{
    // A character is written as its difference from a state that starts at 0x40, centred on 0x90:
    // 'A' is 0x41 - 0x40 = 1, so 0x91. In the third text the space leaves the state alone, so
    // U+672C needs two bytes and not three; the line break resets it, so 'A' is 0x91 again.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"AB", "\x91\x92"},
        {u"\u65E5 \u672C\r\nA", "\xFB\x4C\xD4\x20\x3F\x8B\x0D\x0A\x91"},
        {u"\u3042\u3044", "\xFB\x11\x59\x64"},
        {u"\uD55C\uAD6D", "\xFB\xC2\x49\x3A\xCB"},
        {u"\u00E9t\u00E9", "\xD0\x76\x4F\xF4\xD0\x76"},
    };
    for (const auto& [text, bytes] : cases) {
        // Old content must be replaced, not added to.
        std::string out = "stale";
        EXPECT_TRUE(encode_bocu1(text, out));
        EXPECT_EQ(out, bytes);
    }
}

TEST(EncodeBocu1, RefusesWhatTheDecoderCannotGiveBack)
{
    std::string out;
    // The explicit length keeps the NUL inside the string; the decoder would take it for the end
    // of the text.
    EXPECT_FALSE(encode_bocu1(std::u16string(u"A\0B", 3), out));
    EXPECT_FALSE(encode_bocu1(u"\U0001F600", out));  // a pair: beyond the BMP
    EXPECT_FALSE(encode_bocu1(std::u16string(1, char16_t(0xDC00)), out));
}

#ifdef KELMO_HAVE_ICU

void expect_same_as_icu(const std::u16string& text)
{
    std::string ours;
    ASSERT_TRUE(encode_bocu1(text, ours));
    ASSERT_EQ(ours, icu_bocu1(text));
    ASSERT_EQ(decode_bocu1(ours), text);
}

TEST(EncodeBocu1, WritesWhatIcuWritesForRandomBmpText)
{
    std::mt19937 random(31415);
    for (int i = 0; i < 20000; ++i) {
        expect_same_as_icu(random_bmp_text(random));
        // An ASSERT in the helper leaves only the helper, so the loop has to ask whether it
        // failed.
        if (HasFatalFailure())
            return;
    }
}

TEST(EncodeBocu1, WritesWhatIcuWritesForEveryBmpCharacter)
{
    for (const std::u16string& text : every_bmp_character_in_context())
        expect_same_as_icu(text);
}

#endif

// glibc's CP932 encoder on one character; empty where it has no code.
std::string iconv_cp932(iconv_t cd, char16_t unit)
{
    // Puts the converter back in its initial state, so that a character it could not convert
    // leaves nothing behind for the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Low byte first, as the converter is opened for UTF-16LE.
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
        return {};
    return std::string(out, sizeof out - out_left);
}

TEST(EncodeShiftJis, InvertsTheDecoderAndAgreesWithGlibcCp932)
{
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::u16string all;
    for (char16_t c = 1; c < 0x80; ++c)
        all += c;
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
        all += c;
    for (std::uint16_t unit : jis_table)
        if (unit != 0xFFFF)
            all += static_cast<char16_t>(unit);
    for (char16_t c : all) {
        std::string ours;
        ASSERT_TRUE(encode_shift_jis(std::u16string(1, c), ours)) << std::hex << int(c);
        ASSERT_EQ(decode_shift_jis(ours), std::u16string(1, c)) << std::hex << int(c);
        EXPECT_EQ(ours, iconv_cp932(cd, c)) << std::hex << int(c);
    }
    iconv_close(cd);
    std::string text;
    // Now as one text, where one-byte and two-byte codes stand side by side.
    ASSERT_TRUE(encode_shift_jis(all, text));
    EXPECT_EQ(decode_shift_jis(text), all);
}

// A search word's first characters are coded by a pass over the cells, the
// rest by the table: both give every cell's character the same bytes, the
// first cell's code where a character has several, and the unmapped mark too.
TEST(EncodeShiftJis, SearchWordsGetTheWritersCodes)
{
    std::u16string spread;
    for (int at = 0; at < JIS_ROWS * JIS_CELLS; at += 37)
        spread += static_cast<char16_t>(jis_table[at]);
    spread += u"\uFFFF\u3042\u3000";
    std::u16string writable;
    // The writer refuses the unmapped mark, so it is left out here and tried by itself below.
    for (char16_t c : spread)
        if (c != 0xFFFF)
            writable += c;
    std::string written;
    ASSERT_TRUE(encode_shift_jis(writable, written));
    for (int pass = 0; pass < 2; ++pass) {  // the first pass searches, the second finds the table
        std::string searched;
        ASSERT_TRUE(encode_search_shift_jis(writable, searched));
        EXPECT_EQ(searched, written) << "pass " << pass;
    }
    std::string mark;
    ASSERT_TRUE(encode_search_shift_jis(u"\uFFFF", mark));
    EXPECT_EQ(mark.size(), 2u);
    EXPECT_EQ(decode_shift_jis(mark), u"\uFFFF");
}

TEST(EncodeShiftJis, RefusesWhatHasNoCode)
{
    // U+2460 lives in row 13, which the table leaves blank; U+0080, U+00A0 and
    // U+00F0 decode from single bytes but are no Shift-JIS characters.
    for (char16_t c : {0x00A5, 0x2460, 0xFFFF, 0x0080, 0x00A0, 0x00F0, 0xD800, 0xFF60}) {
        std::string out;
        // The 'A' in front has a code: one character without any is enough to refuse the whole
        // text.
        EXPECT_FALSE(encode_shift_jis(std::u16string(u"A") + c, out)) << std::hex << int(c);
    }
    std::string out;
    ASSERT_TRUE(encode_shift_jis(u"\\~\uFF3C\uFF5E", out));
    EXPECT_EQ(out, "\x5C\x7E\x81\x5F\x81\x60");
}

TEST(EncodeWestern, WidensLatin1AndRefusesTheRest)
{
    std::string out;
    ASSERT_TRUE(encode_western(u"A\u00E9\u0080\u00FF", out));
    EXPECT_EQ(out, "A\xE9\x80\xFF");
    // Only units up to 0xFF fit, each as the byte of the same value; the euro sign gets no byte of
    // its own.
    EXPECT_FALSE(encode_western(u"\u20AC", out));
    EXPECT_FALSE(encode_western(u"\u0100", out));
}

}  // namespace
