#include "encoding/bocu1_decoder.h"

const std::int8_t byte_to_trail[33] = {
    -1, 0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x00..0x0F
    6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1, -1, 16, 17, 18, 19, // 0x10..0x1F
    -1, // 0x20
};

namespace {

constexpr unsigned INITIAL_PREV = 0x40;
constexpr int TRAIL_COUNT = 243;
constexpr int TRAIL_COUNT_2 = TRAIL_COUNT * TRAIL_COUNT;
constexpr int REACH_1 = 64; // single-byte form
constexpr int REACH_2 = REACH_1 + 43 * TRAIL_COUNT; // one- and two-byte forms

// A unit above 0xFF (only a widened string can hold one) is no trail byte.
template <typename Unit> inline int trail_value(Unit t)
{
    unsigned v = t;
    if (v <= 0x20)
        return byte_to_trail[v];
    return v <= 0xFF ? static_cast<int>(v) - 13 : -1;
}

// Shared by both forms. Unit is the source element; dst may alias src as long
// as writing never passes reading, which holds because each written unit
// consumes at least one source unit and every source unit of a step is read
// before the step writes.
//
// A NUL in trail position ends the text there: the cut sequence writes
// nothing and no unit past the NUL is read.
template <typename Unit> int decode_units(WCHAR* dst, const Unit* src)
{
    unsigned prev = INITIAL_PREV;
    int written = 0;
    const Unit* p = src;
    for (;;) {
        unsigned b = *p;
        int diff;
        if (b - 0x50u <= 0xCFu - 0x50u) { // single-byte difference, the common case
            diff = static_cast<int>(b) - 0x90;
            p += 1;
        } else if (b <= 0x20) {
            if (b == 0)
                break;
            dst[written++] = static_cast<WCHAR>(b);
            if (b != 0x20)
                prev = INITIAL_PREV; // controls reset, space keeps
            p += 1;
            continue;
        } else if (b == 0xFF) {
            prev = INITIAL_PREV;
            p += 1;
            continue;
        } else if (b > 0xFF) {
            // Not a byte: passed through as it stands, the state untouched.
            dst[written++] = static_cast<WCHAR>(b);
            p += 1;
            continue;
        } else {
            Unit t1 = p[1]; // p[0] is not the NUL, so p[1] is inside
            if (t1 == 0)
                break;
            if (b - 0x25u <= 0x4Fu - 0x25u) {
                diff = (static_cast<int>(b) - 0x50) * TRAIL_COUNT - REACH_1 + trail_value(t1);
                p += 2;
            } else if (b - 0xD0u <= 0xFAu - 0xD0u) {
                diff = (static_cast<int>(b) - 0xD0) * TRAIL_COUNT + REACH_1 + trail_value(t1);
                p += 2;
            } else {
                Unit t2 = p[2]; // p[1] is not the NUL, so p[2] is inside
                if (t2 == 0)
                    break;
                // 0x21..0x24 negative, 0xFB..0xFE positive; 0x21 and 0xFE
                // (four-byte leads elsewhere) are read as three-byte leads.
                int base = b <= 0x24 ? (static_cast<int>(b) - 0x25) * TRAIL_COUNT_2 - REACH_2
                                     : (static_cast<int>(b) - 0xFB) * TRAIL_COUNT_2 + REACH_2;
                diff = base + trail_value(t1) * TRAIL_COUNT + trail_value(t2);
                p += 3;
            }
        }
        auto c = static_cast<std::uint16_t>(prev + static_cast<unsigned>(diff));
        dst[written++] = c;
        prev = Bocu1Decoder::next_prev(c);
    }
    dst[written] = 0;
    return written;
}

} // namespace

std::uint16_t Bocu1Decoder::next_prev(std::uint16_t c)
{
    if (c - 0x3040u <= 0x309Fu - 0x3040u)
        return 0x3070; // Hiragana
    if (c - 0x4E00u <= 0x9FA5u - 0x4E00u)
        return 0x4E00 + REACH_2; // CJK unified ideographs
    if (c - 0xAC00u <= 0xD7A3u - 0xAC00u)
        return (0xAC00 + 0xD7A3) / 2; // Hangul syllables
    return static_cast<std::uint16_t>((c & ~0x7Fu) + INITIAL_PREV);
}

int Bocu1Decoder::decode(WCHAR* dst, const unsigned char* src) const
{
    if (src == nullptr)
        return 0;
    return decode_units(dst, src);
}

void Bocu1Decoder::decode_in_place(WCHAR* text) const { decode_units(text, text); }
