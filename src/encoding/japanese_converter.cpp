#include "encoding/japanese_converter.h"

#include <cstring>

namespace {

constexpr WCHAR UNMAPPED = 0xFFFF;

// Units are classed by their full value, so a unit above 0xFF in a widened
// string is neither lead nor trail and passes through as a single unit.
inline bool is_lead(unsigned a) { return a - 0x81u <= 0x9Fu - 0x81u || a - 0xE0u <= 0xEFu - 0xE0u; }
inline bool is_trail(unsigned b) { return b - 0x40u <= 0xFCu - 0x40u && b != 0x7Fu; }

// Half-width katakana move to U+FF61..U+FF9F; every other single unit stays.
inline WCHAR single_unit(unsigned a) { return static_cast<WCHAR>(a - 0xA1u <= 0xDFu - 0xA1u ? a + 0xFEC0u : a); }

// a is a lead and b a valid trail. Leads 0xEB..0xEF reach rows 85 and up,
// which JIS X 0208 leaves empty: they read as unmapped cells.
inline WCHAR two_byte_unit(unsigned a, unsigned b)
{
    unsigned row = a <= 0x9Fu ? 2 * (a - 0x81u) : 2 * (a - 0xE0u) + 62; // counted from 0
    unsigned cell;
    if (b >= 0x9Fu) {
        ++row;
        cell = b - 0x9Fu;
    } else {
        cell = b - (b >= 0x80u ? 0x41u : 0x40u);
    }
    unsigned index = row * JIS_CELLS + cell;
    return index < static_cast<unsigned>(JIS_ROWS * JIS_CELLS) ? jis_table[index] : UNMAPPED;
}

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;

} // namespace

void JapaneseConverter::decode(WCHAR* dst, const unsigned char* src, int count) const
{
    WCHAR* out = dst;
    if (count > 0) {
        const unsigned char* p = src;
        const unsigned char* end = src + count;
        while (p < end) {
            // Runs of ASCII are the common case in dictionary text.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, sizeof word);
                if (word & HIGH_BITS)
                    break;
                for (int k = 0; k < 8; ++k)
                    out[k] = p[k];
                out += 8;
                p += 8;
            }
            if (p == end)
                break;
            unsigned a = *p;
            if (!is_lead(a)) {
                *out++ = single_unit(a);
                ++p;
                continue;
            }
            if (end - p < 2)
                break; // a lead as the last byte yields nothing
            unsigned b = p[1];
            if (is_trail(b))
                *out++ = two_byte_unit(a, b);
            p += 2; // without a valid trail both bytes are dropped
        }
    }
    *out = 0;
}

void JapaneseConverter::decode_in_place(WCHAR* text) const
{
    const WCHAR* in = text;
    WCHAR* out = text;
    // One unit is written per step at most, and each step consumes at least
    // one, so out never passes in.
    for (unsigned a; (a = *in) != 0;) {
        if (!is_lead(a)) {
            *out++ = single_unit(a);
            ++in;
            continue;
        }
        unsigned b = in[1]; // in[0] is not the NUL, so in[1] is still inside
        if (is_trail(b)) {
            *out++ = two_byte_unit(a, b);
            in += 2;
        } else {
            ++in; // only the lead is dropped; b starts the next step
        }
    }
    *out = 0;
}
