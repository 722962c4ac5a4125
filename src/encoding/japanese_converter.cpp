#include "encoding/japanese_converter.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr WCHAR UNMAPPED = 0xFFFF;

// Units are classed by their full value, so a unit above 0xFF in a widened
// string is neither lead nor trail and passes through as a single unit.
inline bool is_lead(unsigned a) { return a - 0x81u <= 0x9Fu - 0x81u || a - 0xE0u <= 0xEFu - 0xE0u; }
inline bool is_trail(unsigned b) { return b - 0x40u <= 0xFCu - 0x40u && b != 0x7Fu; }

inline bool is_ascii_unit(unsigned a) { return a - 1u < 0x7Fu; } // not the NUL

// Half-width katakana move to U+FF61..U+FF9F; every other single unit stays.
inline WCHAR single_unit(unsigned a) { return static_cast<WCHAR>(a - 0xA1u <= 0xDFu - 0xA1u ? a + 0xFEC0u : a); }

// a is a lead and b a valid trail. A lead covers two rows, and its 188 trail
// bytes (0x40..0xFC without 0x7F) run through both rows' cells in order, so
// the cell index needs no branch on the trail. Leads 0xEB..0xEF reach rows 85
// and up, which JIS X 0208 leaves empty: they read as unmapped cells.
inline WCHAR two_byte_unit(unsigned a, unsigned b)
{
    unsigned row_pair = a <= 0x9Fu ? a - 0x81u : a - 0xC1u;
    unsigned index = row_pair * (2 * JIS_CELLS) + (b - 0x40u) - (b > 0x7Fu);
    return index < static_cast<unsigned>(JIS_ROWS * JIS_CELLS) ? jis_table[index] : UNMAPPED;
}

// Widens a run of ASCII bytes; returns where the run ends. Reads only below end.
inline const unsigned char* copy_ascii(WCHAR*& out, const unsigned char* p, const unsigned char* end)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        out += 16;
        p += 16;
    }
#endif
    while (p < end && *p < 0x80)
        *out++ = *p++;
    return p;
}

} // namespace

void JapaneseConverter::decode(WCHAR* dst, const unsigned char* src, int count) const
{
    WCHAR* out = dst;
    if (count > 0) {
        const unsigned char* p = src;
        const unsigned char* end = src + count;
        while (p < end) {
            unsigned a = *p;
            if (a < 0x80) {
                p = copy_ascii(out, p, end); // the common case in dictionary text
                continue;
            }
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
    // one, so out never passes in. Units are read one by one: only those
    // before the NUL are known to exist.
    for (;;) {
        unsigned a = *in;
        if (is_ascii_unit(a)) {
            // Unrolled: each unit is read only after the one before it
            // proved not to be the NUL.
            for (;;) {
                out[0] = static_cast<WCHAR>(a);
                if (!is_ascii_unit(a = in[1])) {
                    in += 1;
                    out += 1;
                    break;
                }
                out[1] = static_cast<WCHAR>(a);
                if (!is_ascii_unit(a = in[2])) {
                    in += 2;
                    out += 2;
                    break;
                }
                out[2] = static_cast<WCHAR>(a);
                if (!is_ascii_unit(a = in[3])) {
                    in += 3;
                    out += 3;
                    break;
                }
                out[3] = static_cast<WCHAR>(a);
                in += 4;
                out += 4;
                if (!is_ascii_unit(a = in[0]))
                    break;
            }
        }
        if (a == 0)
            break;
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
