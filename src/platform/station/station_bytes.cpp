/*
 * Moves UTF-16 texts between strings and little-endian bytes, two bytes a unit; a NUL ends either
 * direction with false, leaving the units before it already in the string or buffer.
 */
#include "platform/station/station_bytes.h"

bool read_station_text(const std::uint8_t* p, std::size_t units, std::u16string& text)
{
    text.clear();
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit = static_cast<char16_t>(load_u16le(p + 2 * i));
        if (unit == 0)
            return false;
        text.push_back(unit);
    }
    return true;
}

bool write_station_text(std::uint8_t* p, const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0)
            return false;
        store_u16le(p + 2 * i, static_cast<std::uint16_t>(text[i]));
    }
    return true;
}
