#include "encoding/japanese_converter.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr WCHAR UNMAPPED = 0xFFFF;

// Units are classed by their full value, so a unit above 0xFF in a widened
// string is neither lead nor trail and passes through as a single unit.
// Flipping bit 5 puts the leads 0x81..0x9F and 0xE0..0xEF next to each other
// (0xA1..0xCF), counting the lead's row pair from 0 with one compare.
inline unsigned row_pair_of(unsigned a)
{
    return (a ^ 0x20u) - 0xA1u;
}
inline bool is_lead(unsigned a)
{
    return row_pair_of(a) < 0x2Fu;
}
inline bool is_trail(unsigned b)
{
    return b - 0x40u <= 0xFCu - 0x40u && b != 0x7Fu;
}

inline bool is_ascii_unit(unsigned a)
{
    return a - 1u < 0x7Fu;
}  // not the NUL

// Half-width katakana move to U+FF61..U+FF9F; every other single unit stays.
inline WCHAR single_unit(unsigned a)
{
    return static_cast<WCHAR>(a - 0xA1u <= 0xDFu - 0xA1u ? a + 0xFEC0u : a);
}

// a is a lead and b a valid trail. A lead covers two rows, and its 188 trail
// bytes (0x40..0xFC without 0x7F) run through both rows' cells in order, so
// the cell index needs no branch on the trail. Leads 0xEB..0xEF reach rows 85
// and up, which JIS X 0208 leaves empty: they read as unmapped cells.
inline WCHAR two_byte_unit(unsigned a, unsigned b)
{
    unsigned row_pair = row_pair_of(a);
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

}  // namespace

void JapaneseConverter::decode(WCHAR* dst, const unsigned char* src, int count) const
{
    WCHAR* out = dst;
    if (count > 0) {
        const unsigned char* p = src;
        const unsigned char* end = src + count;
        while (p < end) {
            unsigned a = *p;
            if (a < 0x80) {
                p = copy_ascii(out, p, end);  // the common case in dictionary text
                continue;
            }
            if (!is_lead(a)) {
                *out++ = single_unit(a);
                ++p;
                continue;
            }
            if (end - p < 2)
                break;  // a lead as the last byte yields nothing
            unsigned b = p[1];
            if (is_trail(b))
                *out++ = two_byte_unit(a, b);
            p += 2;  // without a valid trail both bytes are dropped
        }
    }
    *out = 0;
}

namespace {

// Moves whole blocks of eight units from 0x01 to 0x7F down to out; returns at
// the first block holding anything else or reaching past limit. Writing 16
// bytes at out never touches unread units: out never passes in.
inline const WCHAR* copy_ascii_units(WCHAR*& out, const WCHAR* in, const WCHAR* limit)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    // Adding 0x7F80 with saturation sets the top bit of every unit from 0x80 up.
    const __m128i top = _mm_set1_epi16(0x7F80);
    while (limit - in >= 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i bad = _mm_or_si128(_mm_adds_epu16(units, top), _mm_cmpeq_epi16(units, zero));
        if ((_mm_movemask_epi8(bad) & 0xAAAA) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
        out += 8;
        in += 8;
    }
#else
    (void)out;
    (void)limit;
#endif
    return in;
}

// limit is null when only the NUL bounds the text.
inline void decode_units_in_place(WCHAR* text, const WCHAR* limit)
{
    const WCHAR* in = text;
    WCHAR* out = text;
    // One unit is written per step at most, and each step consumes at least
    // one, so out never passes in. Without a limit units are read one by one:
    // only those before the NUL are known to exist.
    for (;;) {
        unsigned a = *in;
        if (is_ascii_unit(a)) {
            if (limit != nullptr) {
                in = copy_ascii_units(out, in, limit);
                a = *in;
            }
            // Unrolled: each unit is read only after the one before it
            // proved not to be the NUL.
            while (is_ascii_unit(a)) {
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
                a = in[0];
            }
        }
        // Two-byte codes come in runs: stay here while they last.
        while (is_lead(a)) {
            unsigned b = in[1];  // in[0] is not the NUL, so in[1] is still inside
            if (is_trail(b)) {
                *out++ = two_byte_unit(a, b);
                in += 2;
                a = *in;
            } else {
                ++in;  // only the lead is dropped; b starts the next step
                a = b;
            }
        }
        if (is_ascii_unit(a))
            continue;
        if (a == 0)
            break;
        *out++ = single_unit(a);
        ++in;
    }
    *out = 0;
}

}  // namespace

void JapaneseConverter::decode_in_place(WCHAR* text) const
{
    decode_units_in_place(text, nullptr);
}

void JapaneseConverter::decode_in_place(WCHAR* text, std::size_t capacity) const
{
    decode_units_in_place(text, text + capacity);
}
