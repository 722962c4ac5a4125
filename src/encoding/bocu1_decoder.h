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

// The numbers of the form, for the decoder, the encoder and the check of
// stored headwords alike.
inline constexpr unsigned BOCU1_INITIAL_PREV = 0x40;
inline constexpr int BOCU1_TRAIL_COUNT = 243;
// One byte reaches differences of -64 to 63; up to two bytes -10513 to 10512.
inline constexpr int BOCU1_REACH_1 = 64;
inline constexpr int BOCU1_REACH_2 = BOCU1_REACH_1 + 43 * BOCU1_TRAIL_COUNT;

// Trail value of any byte; -1 where it is no trail byte (the NUL among them,
// so a sequence cut short fails there).
inline int bocu1_trail_value(unsigned char byte)
{
    return byte > 0x20 ? byte - 13 : byte_to_trail[byte];
}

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
