// Shift-JIS (JIS X 0208 with the code page 932 values) to UTF-16.
//
// Guarantees: one forward pass, no allocation, never reads past `count` bytes
// (decode) or the input's NUL (decode_in_place; with a capacity, also never
// past that), and never writes more units
// than it consumes bytes, plus one NUL. Unmapped cells yield U+FFFF; a lead
// byte without a valid trail yields nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/windows_types.h"

// JIS X 0208 rows 1 to 84, 94 cells each, row-major; 0xFFFF where unassigned.
inline constexpr int JIS_ROWS = 84;
inline constexpr int JIS_CELLS = 94;
extern const std::uint16_t jis_table[JIS_ROWS * JIS_CELLS];

class JapaneseConverter {
public:
    // dst must hold count + 1 units. Writes the text and one NUL.
    void decode(WCHAR* dst, const unsigned char* src, int count) const;
    // text is a widened byte string; the result replaces it, NUL-terminated.
    void decode_in_place(WCHAR* text) const;
    // The same, where text is known to hold capacity units with a NUL among
    // them: ASCII runs are then read eight units at a time.
    void decode_in_place(WCHAR* text, std::size_t capacity) const;
};
