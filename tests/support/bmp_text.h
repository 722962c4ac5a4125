// BMP test text for the BOCU-1 tests, and ICU's BOCU-1 encoder as the oracle.
#pragma once

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef KELMO_HAVE_ICU
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#endif

// Every BMP code point but U+0000 and the surrogates, ascending.
inline std::u16string every_bmp_character()
{
    std::u16string all;
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += static_cast<char16_t>(c);
    return all;
}

// Every BMP character after each kind of encoder state (ASCII, Hiragana, CJK,
// Hangul, elsewhere), and all of them in descending order.
inline std::vector<std::u16string> every_bmp_character_in_context()
{
    const std::u16string all = every_bmp_character();
    std::vector<std::u16string> texts;
    for (char16_t before : {u'a', u'\u3042', u'\u6F22', u'\uD55C', u'\uFFFD'}) {
        std::u16string text;
        for (char16_t c : all) {
            text += before;
            text += c;
        }
        texts.push_back(text);
    }
    texts.emplace_back(all.rbegin(), all.rend());
    return texts;
}

// Random BMP text without U+0000 and surrogates. Each string keeps to a few
// script blocks so that the encoder's state both stays put and jumps.
inline std::u16string random_bmp_text(std::mt19937& random)
{
    static const std::pair<char16_t, char16_t> ranges[] = {
        {0x0001, 0x007F}, {0x0080, 0x024F}, {0x0370, 0x052F}, {0x3040, 0x309F}, {0x30A0, 0x30FF},
        {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0x0001, 0xD7FF}, {0xE000, 0xFFFF}, {0xFF00, 0xFFEF},
    };
    std::uniform_int_distribution<int> pick_range(0, static_cast<int>(std::size(ranges)) - 1);
    std::uniform_int_distribution<int> pick_length(1, 60);
    int blocks[3] = {pick_range(random), pick_range(random), pick_range(random)};
    std::u16string text;
    for (int n = pick_length(random); n > 0; --n) {
        auto [low, high] = ranges[blocks[random() % 3]];
        text += static_cast<char16_t>(std::uniform_int_distribution<int>(low, high)(random));
    }
    return text;
}

#ifdef KELMO_HAVE_ICU
// What ICU's BOCU-1 converter writes for text, from its initial state.
inline std::string icu_bocu1(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("BOCU-1", &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::string out(text.size() * 4 + 8, '\0');
    int32_t n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    ucnv_close(converter);
    out.resize(U_SUCCESS(status) ? n : 0);
    return out;
}
#endif
