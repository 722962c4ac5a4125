#include "kelmo-dict/dump_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdlib>

#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

// Writes the UTF-8 form of the units at `in` (one code point; a pair of
// surrogates counts as one, a lone surrogate becomes U+FFFD) and returns
// the units used.
std::size_t put_code_point(char*& at, std::u16string_view units, std::size_t i)
{
    std::size_t used = 0;
    at = put_utf8(at, code_point_at(units, i, used));
    return used;
}

// One unit of a text (a CR LF or a surrogate pair: two) as a line holds it;
// returns the index after it.
std::size_t put_text_unit(char*& at, std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
        // CR LF, a lone CR or a lone LF: one line break.
        *at++ = '\\';
        *at++ = 'n';
        return i + (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1);
    }
    if (c == u'\\') {
        *at++ = '\\';
        *at++ = '\\';
        return i + 1;
    }
    if (c < 0x80) {
        *at++ = static_cast<char>(c);
        return i + 1;
    }
    return i + put_code_point(at, text, i);
}

#if defined(__SSE2__)
// Packs the 16 units at `units` to bytes at `at` (all 16 bytes are written)
// and returns how many of them, from the first, stand for themselves in a
// line: ASCII but for CR, LF and the backslash.
unsigned pack_plain_units(const char16_t* units, char* at)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(first, second));
    const auto special = [](__m128i v) {
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
        const __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\r')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\n'))),
            _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
        return _mm_or_si128(_mm_andnot_si128(ascii, _mm_set1_epi16(-1)), escaped);
    };
    // One bit a unit, in order.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(special(first), special(second))));
    return mask == 0 ? 16u : static_cast<unsigned>(__builtin_ctz(mask));
}
#endif

}  // namespace

LineBuffer::~LineBuffer()
{
    std::free(data_);
}

bool LineBuffer::reserve_more(std::size_t more)
{
    if (capacity_ - size_ >= more)
        return true;
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity - size_ < more)
        capacity *= 2;
    void* grown = std::realloc(data_, capacity);
    if (!grown)
        return false;
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

bool append_dump_line(std::string& out, std::u16string_view headword, std::u16string_view text)
{
    LineBuffer line;
    if (!append_dump_line(line, headword, text))
        return false;
    out += line.view();
    return true;
}

bool append_dump_line(LineBuffer& out, std::u16string_view headword, std::u16string_view text)
{
    if (headword.empty())
        return false;
    for (char16_t c : headword)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            return false;
    // At most 3 bytes a unit (a pair makes 4 from 2), escapes 2 for 1 or 2.
    if (!out.reserve_more(3 * (headword.size() + text.size()) + 2))
        return false;
    char* at = out.end();
    for (std::size_t i = 0; i < headword.size();) {
        if (headword[i] < 0x80) {
            *at++ = static_cast<char>(headword[i++]);
        } else {
            i += put_code_point(at, headword, i);
        }
    }
    *at++ = '\t';
    for (std::size_t i = 0; i < text.size();) {
#if defined(__SSE2__)
        // Sixteen units at a time: the plain ones before the first that is
        // not are kept from the packed bytes, and the room reserved (at least
        // a byte a unit) holds the rest of the store.
        if (i + 16 <= text.size()) {
            const unsigned plain = pack_plain_units(text.data() + i, at);
            at += plain;
            i += plain;
            if (plain == 16)
                continue;
        }
#endif
        // Then the unit that is not plain, and the run of non-ASCII units
        // after it (Japanese texts), one by one.
        do {
            i = put_text_unit(at, text, i);
        } while (i < text.size() && text[i] >= 0x80);
    }
    *at++ = '\n';
    out.grow_to(at);
    return true;
}
