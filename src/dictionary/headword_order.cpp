#include "dictionary/headword_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encoding/bocu1_decoder.h"
#include "encoding/text_encoders.h"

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

Bocu1Character read_bocu1_character(const unsigned char* p, int prev)
{
    const int b = *p;
    if (b <= 0x20)
        return Bocu1Character{1, b, b != 0};
    if (b == 0xFF)
        return Bocu1Character{1, 0, false};  // a reset: no encoder of plain text writes it
    int c = 0;
    int length = 1;
    if (b >= 0x50 && b <= 0xCF) {
        c = prev + (b - 0x90);
    } else {
        const int t1 = bocu1_trail_value(p[1]);
        if (t1 < 0)
            return Bocu1Character{1, 0, false};
        if ((b >= 0x25 && b <= 0x4F) || (b >= 0xD0 && b <= 0xFA)) {
            c = b >= 0xD0 ? prev + (b - 0xD0) * TRAIL_COUNT + REACH_1 + t1
                          : prev + (b - 0x50) * TRAIL_COUNT - REACH_1 + t1;
            length = 2;
        } else {
            const int t2 = bocu1_trail_value(p[2]);
            if (t2 < 0)
                return Bocu1Character{2, 0, false};
            const int base = t1 * TRAIL_COUNT + t2;
            c = b >= 0xFB ? prev + (b - 0xFB) * TRAIL_COUNT * TRAIL_COUNT + REACH_2 + base
                          : prev + (b - 0x25) * TRAIL_COUNT * TRAIL_COUNT - REACH_2 + base;
            length = 3;
        }
    }
    // Units up to the space are written as themselves; beyond the BMP and
    // surrogates the decoder does not give the text back. With valid trails
    // each form's differences are exactly those the encoder writes in that
    // form, so the form is the shortest and needs no check.
    const bool plain = c > 0x20 && c <= 0xFFFF && !is_surrogate_code_point(static_cast<char32_t>(c));
    return Bocu1Character{length, c, plain};
}

int bocu1_state_after(const Bocu1Character& character, int prev)
{
    if (character.code <= 0x20)
        return character.code == 0x20 ? prev : INITIAL_PREV;
    return Bocu1Decoder::next_prev(static_cast<std::uint16_t>(character.code));
}

bool is_plain_bocu1(const unsigned char* p, const unsigned char* end)
{
    int prev = INITIAL_PREV;
    for (;;) {
        if (prev == INITIAL_PREV && *p >= 0x71 && *p <= 0xCF)
            p = skip_ascii_state(p + 1, end);
        if (*p == 0)
            return true;
        const Bocu1Character character = read_bocu1_character(p, prev);
        if (!character.plain)
            return false;
        prev = bocu1_state_after(character, prev);
        p += character.length;
    }
}

bool Bocu1Word::set(std::u16string_view word)
{
    if (!encode_bocu1(word, bytes_))
        return false;
    starts_.assign(bytes_.size() + 1, 0);
    states_.assign(bytes_.size() + 1, 0);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.c_str());
    int prev = INITIAL_PREV;
    std::size_t at = 0;
    while (at < bytes_.size()) {
        const Bocu1Character character = read_bocu1_character(p + at, prev);
        for (int i = 0; i < character.length; ++i) {
            starts_[at + static_cast<std::size_t>(i)] = at;
            states_[at + static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(prev);
        }
        prev = bocu1_state_after(character, prev);
        at += static_cast<std::size_t>(character.length);
    }
    starts_[at] = at;
    states_[at] = static_cast<std::uint16_t>(prev);
    return true;
}

Bocu1Word::Order Bocu1Word::compare_at(const unsigned char* headword, std::size_t j) const
{
    const auto* word = reinterpret_cast<const unsigned char*>(bytes_.c_str());
    // The same bytes up to j read as the same characters from the same
    // state: the character that starts at `start` decides.
    const std::size_t start = starts_[j];
    if (headword[j] == 0) {
        // A headword cut inside the word's character decodes as the
        // decoder makes of a cut sequence.
        return start == j ? Order::not_greater : Order::unknown;
    }
    const Bocu1Character character = read_bocu1_character(headword + start, states_[j]);
    if (!character.plain)
        return Order::unknown;
    // Both characters are plain from one state, and BOCU-1 orders the
    // differences as their bytes; past the word's end any plain character
    // makes the headword longer.
    return headword[j] > word[j] ? Order::greater : Order::not_greater;
}
