#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/headword_order.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"

namespace {

bool plain(const std::string& bytes)
{
    // The checks may read up to the end of the buffer: give them slack
    // behind the zero byte, as an index area has.
    std::string buffer = bytes + std::string(24, '\x7F');
    buffer[bytes.size()] = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
    const bool full = is_plain_bocu1(p, p + buffer.size());
    // The vector test of a headword's first 16 bytes answers alike.
    EXPECT_EQ(is_plain_bocu1(load_head(p), p + buffer.size()), full) << testing::PrintToString(bytes);
    return full;
}

std::u16string decode(const std::string& bytes)
{
    std::vector<WCHAR> units(bytes.size() + 1);
    Bocu1Decoder().decode(units.data(), reinterpret_cast<const unsigned char*>(bytes.c_str()));
    return std::u16string(units.data());
}

TEST(PlainBocu1, WhatAnEncoderWritesAndNothingElse)
{
    struct Case {
        const char* bytes;
        bool plain;
    };
    const Case cases[] = {
        {"", true},
        {"\x91\x92", true},                  // A B
        {"\xFB\x4C\xD4\x20\x3F\x8B", true},  // U+65E5, space, U+672C
        {"\xFF\x91", false},                 // a reset
        {"\xFC\xFF\x5D", false},             // U+1F600
        {"\xD0\x07", false},                 // a byte that is no trail
        {"\xD0", false},                     // cut short
        {"\x70", false},                     // U+0020 as a difference
        {"\x8F", true},                      // U+003F
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain(c.bytes), c.plain) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(PlainBocu1, MeansTheBytesAreTheEncodingOfTheirText)
{
    std::mt19937 random(11);
    // Encoded BMP text is plain.
    const std::u16string units = u"aZ ~\t\u00E9\u0100\u3042\u30A2\u4E00\u9FA5\uAC00\uD7A3\uE000\uFFFD\uFFFF";
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        for (int n = static_cast<int>(random() % 8); n > 0; --n)
            text.push_back(units[random() % units.size()]);
        std::string bytes;
        ASSERT_TRUE(encode_bocu1(text, bytes));
        ASSERT_TRUE(plain(bytes)) << round;
    }
    // Random bytes that pass encode back to themselves.
    int passed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(random() % 6); n > 0; --n)
            bytes.push_back(static_cast<char>(random() % 255 + 1));
        if (!plain(bytes))
            continue;
        ++passed;
        std::string again;
        ASSERT_TRUE(encode_bocu1(decode(bytes), again)) << testing::PrintToString(bytes);
        ASSERT_EQ(again, bytes);
    }
    EXPECT_GT(passed, 100);
}

// A word compared with stored BOCU-1 bytes must give the decoded text's
// order wherever it answers, and answer for every headword as an encoder
// writes it; headwords that only share the word's first bytes (cut, reset,
// bad trails, random bytes) are where it may not know.
TEST(Bocu1Word, AnswersAsTheDecodedTextWheneverItKnows)
{
    std::mt19937 random(12);
    const std::u16string units = u"aZ ~\t\x01\u00E9\u0100\u3042\u30A2\u4E00\u9FA5\uAC00\uD7A3\uE000\uFFFD\uFFFF";
    auto text = [&] {
        std::u16string out;
        for (int n = static_cast<int>(random() % 6); n > 0; --n)
            out.push_back(units[random() % units.size()]);
        return out;
    };
    int unknown = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::u16string word = text();
        Bocu1Word encoded;
        ASSERT_TRUE(encoded.set(word));
        // A headword starting as the word, then going its own way; now and
        // then damaged, mostly where it parts from the word.
        std::u16string headword_text = text();
        if (round % 2 == 0)
            headword_text = word.substr(0, random() % (word.size() + 1)) + headword_text;
        std::string headword;
        ASSERT_TRUE(encode_bocu1(headword_text, headword));
        const bool damaged = round % 3 == 0;
        if (damaged && !headword.empty()) {
            const std::size_t at = random() % headword.size();
            const char odd[] = {'\xFF', '\x07', '\x20', '\x21', '\xD0', '\xFB', static_cast<char>(random() % 255 + 1)};
            headword[at] = odd[random() % 7];
            if (random() % 4 == 0)
                headword.resize(at + 1);
        }
        const std::u16string decoded = decode(headword);
        const bool greater = wide_compare(decoded.c_str(), word.c_str()) > 0;
        const auto order = encoded.compare(reinterpret_cast<const unsigned char*>(headword.c_str()));
        if (order == Bocu1Word::Order::unknown) {
            ASSERT_TRUE(damaged) << testing::PrintToString(headword);
            ++unknown;
            continue;
        }
        ASSERT_EQ(order == Bocu1Word::Order::greater, greater)
            << testing::PrintToString(headword) << " against " << testing::PrintToString(encoded.bytes());
    }
    EXPECT_GT(unknown, 0);
    // A word longer than 65,536 bytes (the tool takes words of any length)
    // parts from a headword near its end.
    const std::u16string long_word = std::u16string(40000, u'\u4E00') + u"b";
    Bocu1Word long_encoded;
    ASSERT_TRUE(long_encoded.set(long_word));
    ASSERT_GT(long_encoded.bytes().size(), 65536u);
    for (const char16_t* tail : {u"a", u"c"}) {
        std::string headword;
        ASSERT_TRUE(encode_bocu1(std::u16string(40000, u'\u4E00') + tail, headword));
        const bool greater = std::u16string_view(tail) > u"b";
        EXPECT_EQ(long_encoded.compare(reinterpret_cast<const unsigned char*>(headword.c_str())),
                  greater ? Bocu1Word::Order::greater : Bocu1Word::Order::not_greater);
    }
    {
        // A reset where the long headword parts from the word: the decoded
        // text ("A") is smaller although the byte is greater.
        std::string headword;
        ASSERT_TRUE(encode_bocu1(std::u16string(40000, u'\u4E00'), headword));
        headword += "\xFF\x91";
        EXPECT_NE(long_encoded.compare(reinterpret_cast<const unsigned char*>(headword.c_str())),
                  Bocu1Word::Order::greater);
    }
    // A word with a surrogate has no such order.
    Bocu1Word surrogate;
    EXPECT_FALSE(surrogate.set(u"a\U0001F600"));
}

TEST(StoredOrder, ComparesAsUnsignedBytesWhateverTheWordSteps)
{
    // Pairs that differ or end before, at and past the 16 bytes compared at once.
    std::string area(64, '\0');
    const char* pairs[][2] = {{"abcdefgh", "abcdefgh"},
                              {"abcdefghi", "abcdefgh"},
                              {"abcdefg", "abcdefgh"},
                              {"abc\xFF", "abcd"},
                              {"", "a"},
                              {"a", ""},
                              {"", ""},
                              {"abcdefghijklmnoP", "abcdefghijklmnop"},
                              {"abcdefghijklmnop", "abcdefghijklmnopq"},
                              {"abcdefghijklmnopq", "abcdefghijklmnop"},
                              {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu"},
                              {"abcdefghijklmnopqrs\x80", "abcdefghijklmnopqrs\x7F"}};
    for (const auto& pair : pairs) {
        area.assign(64, '\0');
        std::string a = pair[0];
        std::string b = pair[1];
        area.replace(0, a.size(), a);
        area.replace(32, b.size(), b);
        const auto* base = reinterpret_cast<const unsigned char*>(area.data());
        const int expected = a.compare(b);  // unsigned char order
        EXPECT_EQ(stored_not_greater(load_head(base), load_head(base + 32)), expected <= 0) << a << " " << b;
        EXPECT_EQ(stored_not_greater(load_head(base + 32), load_head(base)), expected >= 0) << a << " " << b;
        EXPECT_EQ((compare_stored(base, base + 32) > 0), expected > 0) << a << " " << b;
    }
    EXPECT_EQ(compare_widened(reinterpret_cast<const unsigned char*>("\xE9"), u"\u00E9"), 0);
    EXPECT_LT(compare_widened(reinterpret_cast<const unsigned char*>("\xFF"), u"\u0100"), 0);
}

}  // namespace
