// UTF-16 surrogates, for the tool's code that walks text unit by unit.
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

// Whether units i and i + 1 are one character.
inline bool is_surrogate_pair_at(std::u16string_view text, std::size_t i)
{
    return i + 1 < text.size() && is_high_surrogate(text[i]) && is_low_surrogate(text[i + 1]);
}
