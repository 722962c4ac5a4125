// Runs an in-place decoder over widened byte strings for the converter tests.
#pragma once

#include <string>
#include <vector>

#include "platform/base/windows_types.h"

// Appends the NUL, decodes in place and returns the whole buffer, so that a
// test also sees what lies between the new NUL and the old one.
template <typename Decoder>
std::vector<WCHAR> decode_in_place_buffer(const std::vector<WCHAR>& units)
{
    std::vector<WCHAR> text(units);
    text.push_back(0);
    Decoder().decode_in_place(text.data());
    return text;
}

// Widens the bytes one to a unit and returns the decoded text up to its NUL.
template <typename Decoder>
std::u16string decode_in_place_text(const std::vector<unsigned char>& bytes)
{
    std::vector<WCHAR> text = decode_in_place_buffer<Decoder>(std::vector<WCHAR>(bytes.begin(), bytes.end()));
    return std::u16string(text.data());
}
