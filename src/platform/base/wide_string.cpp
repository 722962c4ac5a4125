/*
 * Measures, compares, copies, formats and parses NUL-terminated UTF-16 text, and converts between
 * UTF-8 and UTF-16. Both conversions from UTF-8 step through the input with decode_utf8_at, which
 * reports a broken sequence as ILL_FORMED; one puts U+FFFD in its place, the other gives up. The
 * way back takes code points from code_point_at and encodes them with put_utf8. No state is kept
 * between calls.
 */
#include "platform/base/wide_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/base/surrogates.h"

std::size_t wide_length(const WCHAR* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

int wide_compare(const WCHAR* a, const WCHAR* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // Both units widen to int first, so the difference cannot wrap. A text that is a prefix of the
    // other meets its NUL first and sorts before it.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

bool wide_equal_ignoring_case(std::u16string_view a, std::u16string_view b)
{
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    // Given both ends, std::equal is false for different lengths and reads past neither view.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&upper](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

std::size_t wide_copy(WCHAR* dst, std::size_t capacity, const WCHAR* src)
{
    if (capacity == 0)
        return 0;
    std::size_t n = 0;
    // One unit stays free for the NUL: capacity 4 and "banana" give "ban" and return 3.
    while (n + 1 < capacity && src[n] != 0) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
    return n;
}

int wide_format(WCHAR* dst, std::size_t capacity, const WCHAR* format, ...)
{
    if (capacity == 0)
        return 0;
    std::size_t out = 0;
    // Once only the NUL's place is left, units are dropped while the format is still walked, so
    // the result counts units stored, not units wanted.
    auto put = [&](WCHAR c) {
        if (out + 1 < capacity)
            dst[out++] = c;
    };
    va_list args;
    va_start(args, format);
    for (const WCHAR* p = format; *p != 0; ++p) {
        // A '%' at the very end is put out as it is; stepping over it would carry p past the NUL.
        if (*p != u'%' || p[1] == 0) {
            put(*p);
            continue;
        }
        ++p;
        if (*p == u's') {
            const WCHAR* s = va_arg(args, const WCHAR*);
            // A null string argument prints nothing.
            for (; s != nullptr && *s != 0; ++s)
                put(*s);
        } else if (*p == u'd') {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", va_arg(args, int));
            for (const char* d = digits; *d != 0; ++d)
                put(static_cast<WCHAR>(*d));
        } else {
            put(*p);
        }
    }
    va_end(args);
    dst[out] = 0;
    return static_cast<int>(out);
}

namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t ILL_FORMED = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at in[at] into `code_point` (ILL_FORMED when it
// is not well formed) and returns the bytes it takes: a broken sequence ends
// before the byte that broke it, so decoding resumes there.
std::size_t decode_utf8_at(std::string_view in, std::size_t at, char32_t& code_point)
{
    const unsigned char lead = static_cast<unsigned char>(in[at]);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t trail;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        code_point = ILL_FORMED;
        return 1;
    }
    // For E3 81 41 the check fails at k = 2 and 2 is returned, so the 41 is decoded next as 'A'.
    for (std::size_t k = 1; k <= trail; ++k) {
        // a trail byte must be there and be one
        if (at + k >= in.size() || (static_cast<unsigned char>(in[at + k]) & 0xC0) != 0x80) {
            code_point = ILL_FORMED;
            return k;
        }
        value = (value << 6) | (static_cast<unsigned char>(in[at + k]) & 0x3F);
    }
    // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800. Such a sequence is
    // consumed whole.
    code_point = value < minimum || value > 0x10FFFF || is_surrogate_code_point(value) ? ILL_FORMED : value;
    return trail + 1;
}

void append_utf16(std::u16string& out, char32_t code_point)
{
    if (code_point >= 0x10000) {
        out.push_back(high_surrogate_of(code_point));
        out.push_back(low_surrogate_of(code_point));
    } else {
        out.push_back(static_cast<char16_t>(code_point));
    }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code_point;
        i += decode_utf8_at(utf8, i, code_point);
        append_utf16(out, code_point == ILL_FORMED ? 0xFFFD : code_point);
    }
    return out;
}

bool utf8_to_utf16_checked(std::string_view utf8, std::u16string& out)
{
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code_point;
        i += decode_utf8_at(utf8, i, code_point);
        if (code_point == ILL_FORMED)
            return false;
        append_utf16(out, code_point);
    }
    return true;
}

void append_utf8(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(put_utf8(bytes, cp) - bytes));
}

void append_utf8(std::string& out, std::u16string_view utf16)
{
    // An unpaired surrogate has no UTF-8 form: code_point_at makes it U+FFFD.
    std::size_t used = 0;
    for (std::size_t i = 0; i < utf16.size(); i += used)
        append_utf8(out, code_point_at(utf16, i, used));
}

std::string utf16_to_utf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    append_utf8(out, utf16);
    return out;
}

std::string utf16_to_utf8(const WCHAR* text)
{
    return utf16_to_utf8(std::u16string_view(text, wide_length(text)));
}

long wide_to_long(const WCHAR* text)
{
    if (text == nullptr)
        return 0;
    const WCHAR* p = text;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r'))
        ++p;
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    // Capping after each digit keeps long long from overflowing however many digits follow.
    // "9999999999" stops at the limit and gives 2147483647; with a minus sign it gives
    // -2147483648.
    long long value = 0;
    constexpr long long limit = 0x80000000LL;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        value = std::min(value * 10 + (*p - u'0'), limit);
    if (negative)
        return static_cast<long>(-value);
    return static_cast<long>(std::min(value, limit - 1));
}
