// BOCU-1 to UTF-16, Basic Multilingual Plane only.
//
// Guarantees: every call starts from the initial state (prev = 0x40); one
// forward pass; never reads past the NUL that ends the input, also when a
// sequence is cut short by it; never writes more units than it consumes
// bytes, plus one NUL. Code points above U+FFFF keep their low 16 bits.
#pragma once

#include <cstdint>

#include "platform/base/windows_types.h"

// Trail values of the bytes 0x00 to 0x20; -1 where a byte is no trail byte.
extern const std::int8_t byte_to_trail[33];

class Bocu1Decoder {
public:
    // src is NUL-terminated; dst must hold as many units as src has bytes
    // before its NUL, plus one. Returns the units written before the NUL.
    // A null src writes nothing and returns 0.
    int decode(WCHAR* dst, const unsigned char* src) const;
    // text is a widened byte string; the result replaces it, NUL-terminated.
    void decode_in_place(WCHAR* text) const;
    static std::uint16_t next_prev(std::uint16_t c);
};
