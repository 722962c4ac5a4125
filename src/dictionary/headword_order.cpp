#include "dictionary/headword_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encoding/bocu1_decoder.h"

int compare_stored(const unsigned char* a, const unsigned char* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int compare_widened(const unsigned char* bytes, const WCHAR* word)
{
    while (*bytes != 0 && *bytes == *word) {
        ++bytes;
        ++word;
    }
    return static_cast<int>(*bytes) - static_cast<int>(static_cast<std::uint16_t>(*word));
}

namespace {

constexpr int TRAIL_COUNT = BOCU1_TRAIL_COUNT;
constexpr int REACH_1 = BOCU1_REACH_1;
constexpr int REACH_2 = BOCU1_REACH_2;
constexpr int INITIAL_PREV = static_cast<int>(BOCU1_INITIAL_PREV);

// From the initial state, ASCII above the space is one byte each (0x71 to
// 0xCF) and leaves the state as it was; controls and the space (0x01 to
// 0x20) leave it there too. Returns the first byte of [p, end) that is
// neither; the zero byte that ends a headword is one.
const unsigned char* skip_ascii_state(const unsigned char* p, const unsigned char* end)
{
#if defined(__SSE2__)
    // Bytes biased by 0x80 compare as signed: x - 0x71 < 0x5F becomes one
    // signed compare after shifting the range to the bottom.
    const __m128i letters_low = _mm_set1_epi8(static_cast<char>(0x71 - 0x80 - 1));
    const __m128i letters_high = _mm_set1_epi8(static_cast<char>(0xCF - 0x80 + 1));
    const __m128i controls_low = _mm_set1_epi8(static_cast<char>(0x01 - 0x80 - 1));
    const __m128i controls_high = _mm_set1_epi8(static_cast<char>(0x20 - 0x80 + 1));
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    while (end - p >= 16) {
        const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), bias);
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(bytes, letters_low), _mm_cmplt_epi8(bytes, letters_high));
        const __m128i control =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, controls_low), _mm_cmplt_epi8(bytes, controls_high));
        const int kept = _mm_movemask_epi8(_mm_or_si128(letter, control));
        if (kept != 0xFFFF)
            return p + __builtin_ctz(static_cast<unsigned>(~kept));
        p += 16;
    }
#endif
    while (p < end && ((*p >= 0x71 && *p <= 0xCF) || (*p >= 0x01 && *p <= 0x20)))
        ++p;
    return p;
}

}  // namespace

bool is_plain_bocu1(const unsigned char* p, const unsigned char* end)
{
    int prev = INITIAL_PREV;
    for (;;) {
        if (prev == INITIAL_PREV && *p >= 0x71 && *p <= 0xCF)
            p = skip_ascii_state(p + 1, end);
        const int b = *p;
        if (b == 0)
            return true;
        if (b <= 0x20) {
            // Controls and the space stand for themselves.
            if (b != 0x20)
                prev = INITIAL_PREV;
            ++p;
            continue;
        }
        int c = 0;
        int length = 1;
        if (b >= 0x50 && b <= 0xCF) {
            c = prev + (b - 0x90);
        } else if (b == 0xFF) {
            return false;  // a reset: no encoder of plain text writes it
        } else if ((b >= 0x25 && b <= 0x4F) || (b >= 0xD0 && b <= 0xFA)) {
            const int t = bocu1_trail_value(p[1]);
            if (t < 0)
                return false;
            c = b >= 0xD0 ? prev + (b - 0xD0) * TRAIL_COUNT + REACH_1 + t
                          : prev + (b - 0x50) * TRAIL_COUNT - REACH_1 + t;
            length = 2;
        } else {
            const int t1 = bocu1_trail_value(p[1]);
            if (t1 < 0)
                return false;
            const int t2 = bocu1_trail_value(p[2]);
            if (t2 < 0)
                return false;
            const int base = t1 * TRAIL_COUNT + t2;
            c = b >= 0xFB ? prev + (b - 0xFB) * TRAIL_COUNT * TRAIL_COUNT + REACH_2 + base
                          : prev + (b - 0x25) * TRAIL_COUNT * TRAIL_COUNT - REACH_2 + base;
            length = 3;
        }
        // Units up to the space are written as themselves; beyond the BMP
        // and surrogates the decoder does not give the text back. With valid
        // trails each form's differences are exactly those the encoder
        // writes in that form, so the form is the shortest and needs no check.
        if (c <= 0x20 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        prev = Bocu1Decoder::next_prev(static_cast<std::uint16_t>(c));
        p += length;
    }
}
