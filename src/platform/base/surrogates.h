// UTF-16 surrogates, for code that walks text unit by unit: the one place
// that knows their ranges and how a pair makes a code point.
#pragma once

#include <cstddef>
#include <string_view>

inline bool is_high_surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool is_low_surrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool is_surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A code point that has the form of a surrogate, which no UTF-8 or UTF-32
// text may hold.
inline bool is_surrogate_code_point(char32_t code_point)
{
    return code_point >= 0xD800 && code_point <= 0xDFFF;
}

// Whether units i and i + 1 are one character.
inline bool is_surrogate_pair_at(std::u16string_view text, std::size_t i)
{
    return i + 1 < text.size() && is_high_surrogate(text[i]) && is_low_surrogate(text[i + 1]);
}

// The code point of a high and a low surrogate.
inline char32_t combine_surrogates(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// The surrogates of a code point from U+10000 on.
inline char16_t high_surrogate_of(char32_t code_point)
{
    return static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
}
inline char16_t low_surrogate_of(char32_t code_point)
{
    return static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

// The code point at units[i], which exists, and the units it takes: a pair
// is one character, and a lone surrogate becomes U+FFFD, as in UTF-8 output.
inline char32_t code_point_at(std::u16string_view units, std::size_t i, std::size_t& used)
{
    used = 1;
    if (is_surrogate_pair_at(units, i)) {
        used = 2;
        return combine_surrogates(units[i], units[i + 1]);
    }
    return is_surrogate(units[i]) ? 0xFFFD : units[i];
}
