#include "encoding/bocu1_decoder.h"

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// constexpr, so the tables below can be built from it.
constexpr std::int8_t byte_to_trail[33] = {
    -1, 0, 1, 2, 3,  4,  5,  -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x00..0x0F
    6,  7, 8, 9, 10, 11, 12, 13, 14, 15, -1, -1, 16, 17, 18, 19,  // 0x10..0x1F
    -1,                                                           // 0x20
};

namespace {

constexpr unsigned INITIAL_PREV = BOCU1_INITIAL_PREV;
constexpr int TRAIL_COUNT = BOCU1_TRAIL_COUNT;
constexpr int TRAIL_COUNT_2 = TRAIL_COUNT * TRAIL_COUNT;
constexpr int REACH_1 = BOCU1_REACH_1;  // single-byte form
constexpr int REACH_2 = BOCU1_REACH_2;  // one- and two-byte forms

// Index into the tables below: a unit above 0xFF (only a widened string can
// hold one) is neither a lead nor a trail byte.
template <typename Unit>
inline unsigned table_index(Unit u)
{
    if constexpr (sizeof(Unit) == 1)
        return u;
    else
        return u <= 0xFF ? u : 0x100u;
}

// Trail values of every byte, -1 where a byte is no trail byte. A table
// rather than compares: low trail bytes are too rare to predict.
constexpr std::array<std::int16_t, 257> TRAILS = [] {
    std::array<std::int16_t, 257> trails{};
    for (int b = 0; b <= 0x100; ++b)
        trails[b] = static_cast<std::int16_t>(b <= 0x20 ? byte_to_trail[b] : b <= 0xFF ? b - 13 : -1);
    return trails;
}();

// What the lead byte of a multi-byte difference stands for: the difference
// is base plus the trails' values times their weights. Two- and three-byte
// forms share one path, so switching between them costs no branch.
struct LeadForm {
    std::int32_t base;
    std::int16_t weight_1;
    std::uint8_t weight_2;
    std::uint8_t bytes;  // 2 or 3; 0 for any other byte
};

constexpr std::array<LeadForm, 257> LEAD_FORMS = [] {
    std::array<LeadForm, 257> forms{};
    for (int b = 0; b <= 0xFF; ++b) {
        if (b >= 0x25 && b <= 0x4F)
            forms[b] = {(b - 0x50) * TRAIL_COUNT - REACH_1, 1, 0, 2};
        else if (b >= 0xD0 && b <= 0xFA)
            forms[b] = {(b - 0xD0) * TRAIL_COUNT + REACH_1, 1, 0, 2};
        // 0x21 and 0xFE (four-byte leads elsewhere) are read as three-byte leads.
        else if (b >= 0x21 && b <= 0x24)
            forms[b] = {(b - 0x25) * TRAIL_COUNT_2 - REACH_2, TRAIL_COUNT, 1, 3};
        else if (b >= 0xFB && b <= 0xFE)
            forms[b] = {(b - 0xFB) * TRAIL_COUNT_2 + REACH_2, TRAIL_COUNT, 1, 3};
    }
    return forms;
}();

inline bool is_single(unsigned b)
{
    return b - 0x50u <= 0xCFu - 0x50u;
}
// Controls, space or a single-byte difference. Worked out with borrows
// rather than two compares, so that spaces among letters cost no branch.
inline bool is_ascii_state_byte(unsigned b)
{
    std::uint64_t control_or_space = (std::uint64_t{b - 1u} - 0x20u) >> 63;
    std::uint64_t single = (std::uint64_t{b - 0x50u} - 0x80u) >> 63;
    return (control_or_space | single) != 0;
}

// Shared by both forms. Unit is the source element; dst may alias src as long
// as writing never passes reading, which holds because each written unit
// consumes at least one source unit and every source unit of a step is read
// before the step writes.
//
// A trail is read only once the unit before it proved not to be the NUL. A
// NUL in trail position ends the text there: the cut sequence writes nothing.
// Sixteen bytes at a time from the ASCII state, while they are all controls,
// spaces or single-byte differences. Only bytes known to come before the NUL
// are loaded: strnlen says how far that is, a block of the text at a time.
inline const unsigned char* decode_ascii_state_blocks(WCHAR*& out, const unsigned char* p,
                                                      const unsigned char*& known_end)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (;;) {
        if (known_end - p < 16) {
            if (*known_end == 0)
                return p;  // the NUL is already found: no block is left
            known_end = p + strnlen(reinterpret_cast<const char*>(p), 1024);
            if (known_end - p < 16)
                return p;
        }
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i single = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(0x30)), zero);
        __m128i y = _mm_sub_epi8(x, _mm_set1_epi8(1));
        __m128i control = _mm_and_si128(_mm_cmpgt_epi8(y, _mm_set1_epi8(-1)), _mm_cmplt_epi8(y, _mm_set1_epi8(0x20)));
        if (_mm_movemask_epi8(_mm_or_si128(single, control)) != 0xFFFF)
            return p;
        __m128i units = _mm_sub_epi8(x, _mm_and_si128(single, _mm_set1_epi8(0x50)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(units, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(units, zero));
        out += 16;
        p += 16;
    }
#else
    (void)out;
    (void)known_end;
    return p;
#endif
}

template <typename Unit>
int decode_units(WCHAR* dst, const Unit* src)
{
    unsigned prev = INITIAL_PREV;
    WCHAR* out = dst;
    const Unit* p = src;
    // Bytes before known_end are known to come before the NUL.
    const unsigned char* known_end = reinterpret_cast<const unsigned char*>(src);
    for (;;) {
        unsigned b = *p;
        if (prev == INITIAL_PREV && is_ascii_state_byte(b)) {
            // From the ASCII state, controls, space and single-byte
            // differences all give units below 0x80, which keep prev at 0x40:
            // the run needs neither prev nor next_prev.
            if constexpr (sizeof(Unit) == 1)
                p = decode_ascii_state_blocks(out, p, known_end);
            for (b = *p; is_ascii_state_byte(b); b = *++p)
                *out++ = static_cast<WCHAR>(b >= 0x50 ? b - 0x50 : b);
            continue;
        }
        if (is_single(b) || b == 0x20) {
            // Within a script block prev stays put, so the run decodes without
            // waiting on prev: it is left only when a character moves prev.
            for (;;) {
                bool space = b == 0x20;
                auto c = static_cast<std::uint16_t>(space ? 0x20 : prev + b - 0x90);
                *out++ = c;
                unsigned next = space ? prev : Bocu1Decoder::next_prev(c);
                ++p;
                if (next != prev) {
                    prev = next;
                    break;
                }
                b = *p;
                if (!is_single(b) && b != 0x20)
                    break;
            }
            continue;
        }
        const LeadForm* form = &LEAD_FORMS[table_index(b)];
        if (form->bytes != 0) {
            // Multi-byte differences follow each other in ideographic text.
            bool cut = false;
            do {
                // p[0] is not the NUL, so p[1] is inside; p[2] is read only
                // when p[1] is not the NUL either (else p[1] is read again).
                Unit t1 = p[1];
                Unit t2 = p[t1 != 0 ? 2 : 1];
                cut = (t1 == 0) | ((t2 == 0) & (form->bytes == 3));
                if (cut)
                    break;
                int diff =
                    form->base + TRAILS[table_index(t1)] * form->weight_1 + TRAILS[table_index(t2)] * form->weight_2;
                auto c = static_cast<std::uint16_t>(prev + static_cast<unsigned>(diff));
                *out++ = c;
                prev = Bocu1Decoder::next_prev(c);
                p += form->bytes;
                form = &LEAD_FORMS[table_index(*p)];
            } while (form->bytes >= 2);
            if (cut)
                break;
            continue;
        }
        if (b == 0)
            break;
        if (b < 0x20) {
            *out++ = static_cast<WCHAR>(b);
            prev = INITIAL_PREV;  // controls reset
        } else if (b == 0x20) {
            *out++ = 0x20;  // space keeps prev
        } else if (b == 0xFF) {
            prev = INITIAL_PREV;
        } else {
            // Not a byte: passed through as it stands, the state untouched.
            *out++ = static_cast<WCHAR>(b);
        }
        ++p;
    }
    *out = 0;
    return static_cast<int>(out - dst);
}

}  // namespace

namespace {

constexpr unsigned script_prev(unsigned c)
{
    if (c - 0x3040u <= 0x309Fu - 0x3040u)
        return 0x3070;  // Hiragana
    if (c - 0x4E00u <= 0x9FA5u - 0x4E00u)
        return 0x4E00 + REACH_2;  // CJK unified ideographs
    if (c - 0xAC00u <= 0xD7A3u - 0xAC00u)
        return (0xAC00 + 0xD7A3) / 2;  // Hangul syllables, the midpoint
    return (c & ~0x7Fu) + INITIAL_PREV;
}

// script_prev per 32 code points: the blocks' edges fall on multiples of 32
// except after U+9FA5 and U+D7A3, so each group has one value up to its
// threshold and one after it. A look-up instead of branches: in headwords
// the script changes every few characters.
struct PrevGroups {
    std::uint16_t low[2048];
    std::uint16_t high[2048];
    std::uint8_t threshold[2048];
};

constexpr PrevGroups PREV_GROUPS = [] {
    PrevGroups groups{};
    for (unsigned g = 0; g < 2048; ++g) {
        unsigned first = g * 32;
        unsigned low = script_prev(first);
        unsigned last_low = 0;
        while (last_low < 31 && script_prev(first + last_low + 1) == low)
            ++last_low;
        groups.low[g] = static_cast<std::uint16_t>(low);
        groups.high[g] = static_cast<std::uint16_t>(script_prev(first + 31));
        groups.threshold[g] = static_cast<std::uint8_t>(last_low);
    }
    return groups;
}();

constexpr bool groups_match_script_prev()
{
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        unsigned g = c >> 5;
        if ((c & 31u) <= PREV_GROUPS.threshold[g] ? PREV_GROUPS.low[g] != script_prev(c)
                                                  : PREV_GROUPS.high[g] != script_prev(c))
            return false;
    }
    return true;
}
static_assert(groups_match_script_prev());

}  // namespace

std::uint16_t Bocu1Decoder::next_prev(std::uint16_t c)
{
    unsigned g = c >> 5;
    return (c & 31u) <= PREV_GROUPS.threshold[g] ? PREV_GROUPS.low[g] : PREV_GROUPS.high[g];
}

int Bocu1Decoder::decode(WCHAR* dst, const unsigned char* src) const
{
    if (src == nullptr)
        return 0;
    return decode_units(dst, src);
}

void Bocu1Decoder::decode_in_place(WCHAR* text) const
{
    decode_units(text, text);
}
