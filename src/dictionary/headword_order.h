// Comparisons of stored index headwords (zero-terminated bytes as the file
// holds them) with each other and with a search word, without decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/surrogates.h"
#include "platform/base/windows_types.h"

// Zero bytes a stored index keeps after its last byte, so that a 16-byte
// load at any of its headwords stays inside the buffer.
inline constexpr std::size_t INDEX_PADDING = 16;

// strcmp's order: unsigned bytes, a prefix first.
int compare_stored(const unsigned char* a, const unsigned char* b);
// The bytes as one code unit each against the word, in wcscmp's order.
int compare_widened(const unsigned char* bytes, const WCHAR* word);
// True when the BOCU-1 bytes are exactly what a conforming encoder writes for
// the text they decode to, and that text has no surrogate: then their byte
// order is the text's code-unit order. The bytes end with a zero byte before
// `end`, the end of their buffer, up to which they may be read.
bool is_plain_bocu1(const unsigned char* bytes, const unsigned char* end);

// One character of BOCU-1 bytes read from the state `prev`, as the decoder
// reads it: its bytes and its code point. `plain` is false for what no
// encoder of text without surrogates writes there: a reset, a bad trail
// (the zero byte among them), or a code point up to the space, beyond the
// BMP or a surrogate. A byte up to the space stands for itself.
struct Bocu1Character {
    int length;
    int code;
    bool plain;
};
Bocu1Character read_bocu1_character(const unsigned char* p, int prev);
// The state after a plain character.
int bocu1_state_after(const Bocu1Character& character, int prev);

// A search word in BOCU-1, kept with where each of its characters starts and
// the state before it, so that a stored headword is compared with it by its
// bytes: the headword's bytes agree with the word's up to the character
// where they part, so only that character of the headword needs reading.
class Bocu1Word {
public:
    enum class Order { greater, not_greater, unknown };

    // False when the word has a surrogate: its code-unit order is not its
    // code-point order, which the bytes keep.
    bool set(std::u16string_view word);
    const std::string& bytes() const { return bytes_; }
    // The headword's decoded text against the word; unknown where that
    // character of the headword is not plain (decode it then).
    Order compare(const unsigned char* headword) const;

private:
    // compare, once the bytes agree up to byte j.
    Order compare_at(const unsigned char* headword, std::size_t j) const;

    std::string bytes_;
    // For each byte of the word and the end: the start of its character,
    // and the state before that character.
    std::vector<std::size_t> starts_;  // a word from the command line has no length limit
    std::vector<std::uint16_t> states_;
};

// The functions below read up to 15 bytes past the bytes they are given:
// the buffer must hold INDEX_PADDING bytes after `end`.

// The first zero byte of [p, end), or nullptr.
inline const unsigned char* find_zero_padded(const unsigned char* p, const unsigned char* end)
{
#if defined(__SSE2__)
    for (; p < end; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        if (zeros != 0) {
            const unsigned char* zero = p + __builtin_ctz(static_cast<unsigned>(zeros));
            return zero < end ? zero : nullptr;
        }
    }
    return nullptr;
#else
    return p < end ? static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p))) : nullptr;
#endif
}

// The first 16 bytes of a headword in a padded buffer, with a bit for each
// zero byte among them: loaded once, used by the order and plainness tests
// and to step to the next headword.
struct HeadwordHead {
    const unsigned char* bytes;
#if defined(__SSE2__)
    __m128i vector;
#endif
    unsigned zeros;  // 0: the headword is 16 bytes or longer
};

inline HeadwordHead load_head(const unsigned char* p)
{
#if defined(__SSE2__)
    const __m128i vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(vector, _mm_setzero_si128())));
    return HeadwordHead{p, vector, zeros};
#else
    unsigned zeros = 0;
    for (int i = 0; i < 16 && zeros == 0; ++i)
        zeros = p[i] == 0 ? 1u << i : 0u;
    return HeadwordHead{p, zeros};
#endif
}

// The headword's length when it is below 16 bytes.
inline std::size_t short_length(const HeadwordHead& head)
{
    return static_cast<std::size_t>(__builtin_ctz(head.zeros));
}

// compare_stored(a, b) <= 0.
inline bool stored_not_greater(const HeadwordHead& a, const HeadwordHead& b)
{
#if defined(__SSE2__)
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a.vector, b.vector)));
    // The first byte that differs or ends `a` decides; beyond 16 equal
    // bytes the rest is compared byte by byte.
    const unsigned decisive = (~equal & 0xFFFFu) | a.zeros;
    if (decisive == 0)
        return compare_stored(a.bytes + 16, b.bytes + 16) <= 0;
    const auto k = static_cast<unsigned>(__builtin_ctz(decisive));
    return a.bytes[k] <= b.bytes[k];
#else
    return compare_stored(a.bytes, b.bytes) <= 0;
#endif
}

// is_plain_bocu1 for a headword whose padded buffer ends at `end` (its
// padding after it): a headword of up to 15 ASCII letters, controls and
// spaces is decided by one vector test, any other by the full check.
inline bool is_plain_bocu1(const HeadwordHead& head, const unsigned char* end)
{
#if defined(__SSE2__)
    // From the initial state, 0x01 to 0x20 and 0x71 to 0xCF are one
    // character each and keep that state: such headwords are plain.
    if (head.zeros != 0) {
        const __m128i bytes = _mm_xor_si128(head.vector, _mm_set1_epi8(static_cast<char>(0x80)));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x70 - 0x80))),
                                             _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0 - 0x80))));
        const __m128i control = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x00 - 0x80))),
                                              _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x21 - 0x80))));
        const auto kept = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, control)));
        // Every byte before the first zero byte is kept.
        const unsigned before_zero = (head.zeros & (0u - head.zeros)) - 1u;
        if ((kept & before_zero) == before_zero)
            return true;
    }
#endif
    return is_plain_bocu1(head.bytes, end);
}

inline Bocu1Word::Order Bocu1Word::compare(const unsigned char* headword) const
{
    const auto* word = reinterpret_cast<const unsigned char*>(bytes_.c_str());
    std::size_t j = 0;
    while (headword[j] != 0 && headword[j] == word[j])
        ++j;
    // Most headwords part from the word at a one-byte character.
    const int b = headword[j];
    if (starts_[j] == j && b >= 0x50 && b <= 0xCF) {
        const int c = states_[j] + (b - 0x90);
        if (c > 0x20 && c <= 0xFFFF && !is_surrogate_code_point(static_cast<char32_t>(c)))
            return b > word[j] ? Order::greater : Order::not_greater;
    }
    return compare_at(headword, j);
}
