#include "kelmo-dict/dump_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Writes the UTF-8 form of the units at `in` (one code point; a pair of
// surrogates counts as one, a lone surrogate becomes U+FFFD) and returns
// the units used.
std::size_t put_code_point(char*& at, std::u16string_view units, std::size_t i) {
    char32_t cp = units[i];
    std::size_t used = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        used = 2;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        *at++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *at++ = static_cast<char>(0xC0 | (cp >> 6));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *at++ = static_cast<char>(0xE0 | (cp >> 12));
        *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *at++ = static_cast<char>(0xF0 | (cp >> 18));
        *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return used;
}

// Units that stand for themselves in a line: ASCII but for CR, LF and the
// backslash. Tested four at a time (16-bit lanes of a 64-bit word).
constexpr std::uint64_t LANES_ONE = 0x0001000100010001ull;
constexpr std::uint64_t LANES_HIGH = 0x8000800080008000ull;

bool lane_equals(std::uint64_t word, char16_t unit) {
    const std::uint64_t x = word ^ (LANES_ONE * unit);
    return ((x - LANES_ONE) & ~x & LANES_HIGH) != 0;
}

bool four_plain(const char16_t* units) {
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return (word & 0xFF80FF80FF80FF80ull) == 0 && !lane_equals(word, u'\r') && !lane_equals(word, u'\n') &&
           !lane_equals(word, u'\\');
}

}  // namespace

LineBuffer::~LineBuffer() { std::free(data_); }

bool LineBuffer::reserve_more(std::size_t more) {
    if (capacity_ - size_ >= more) return true;
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity - size_ < more) capacity *= 2;
    void* grown = std::realloc(data_, capacity);
    if (!grown) return false;
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

bool append_dump_line(std::string& out, std::u16string_view headword, std::u16string_view text) {
    LineBuffer line;
    if (!append_dump_line(line, headword, text)) return false;
    out += line.view();
    return true;
}

bool append_dump_line(LineBuffer& out, std::u16string_view headword, std::u16string_view text) {
    if (headword.empty()) return false;
    for (char16_t c : headword)
        if (c == u'\t' || c == u'\r' || c == u'\n') return false;
    // At most 3 bytes a unit (a pair makes 4 from 2), escapes 2 for 1 or 2.
    if (!out.reserve_more(3 * (headword.size() + text.size()) + 2)) return false;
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
        // Eight units at a time where all stand for themselves: packed to
        // bytes in one store.
        if (i + 8 <= text.size()) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i high = _mm_cmpgt_epi16(_mm_add_epi16(units, _mm_set1_epi16(-0x8000)),
                                                 _mm_set1_epi16(static_cast<short>(0x7F - 0x8000)));
            const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('\r')),
                                                              _mm_cmpeq_epi16(units, _mm_set1_epi16('\n'))),
                                                 _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
            if (_mm_movemask_epi8(_mm_or_si128(high, special)) == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(units, units));
                at += 8;
                i += 8;
                continue;
            }
        }
#endif
        if (i + 4 <= text.size() && four_plain(text.data() + i)) {
            at[0] = static_cast<char>(text[i]);
            at[1] = static_cast<char>(text[i + 1]);
            at[2] = static_cast<char>(text[i + 2]);
            at[3] = static_cast<char>(text[i + 3]);
            at += 4;
            i += 4;
            continue;
        }
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF, a lone CR or a lone LF: one line break.
            i += c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            *at++ = '\\';
            *at++ = 'n';
        } else if (c == u'\\') {
            *at++ = '\\';
            *at++ = '\\';
            ++i;
        } else if (c < 0x80) {
            *at++ = static_cast<char>(c);
            ++i;
        } else {
            i += put_code_point(at, text, i);
        }
    }
    *at++ = '\n';
    out.grow_to(at);
    return true;
}
