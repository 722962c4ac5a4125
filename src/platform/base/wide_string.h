// UTF-16 string helpers for NUL-terminated WCHAR text in fixed-capacity buffers,
// and the conversions to and from UTF-8 used at the edges (host paths, terminal).
//
// Every bounded helper takes the destination capacity in code units, counting
// the NUL, and always leaves the destination NUL-terminated when capacity > 0.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/windows_types.h"

std::size_t wide_length(const WCHAR* text);
// Code-unit order, like wcscmp: negative, zero or positive.
int wide_compare(const WCHAR* a, const WCHAR* b);
// Equal but for the case of the letters A to Z, as names of window classes
// and resources compare.
bool wide_equal_ignoring_case(std::u16string_view a, std::u16string_view b);
// Copies at most capacity - 1 units and a NUL; returns the units copied.
std::size_t wide_copy(WCHAR* dst, std::size_t capacity, const WCHAR* src);
// Formats a format holding at most "%s" and "%d" directives (and "%%").
// The result is cut to fit capacity and always NUL-terminated.
int wide_format(WCHAR* dst, std::size_t capacity, const WCHAR* format, ...);
// A decimal number as the C library's _wtol reads one: optional blanks and a
// sign, then digits up to the first other unit; 0 when there is no digit.
// Values beyond 32 bits saturate.
long wide_to_long(const WCHAR* text);

// UTF-8 to UTF-16; invalid sequences become U+FFFD, characters above U+FFFF
// become surrogate pairs (the program shows what the platform gives it).
std::u16string utf8_to_utf16(std::string_view utf8);
// The same for text that must be well formed: false, with `out` unfinished,
// on any ill-formed sequence (a stray or missing trail byte, an overlong
// form, a surrogate, a value above U+10FFFF).
bool utf8_to_utf16_checked(std::string_view utf8, std::u16string& out);
// The one UTF-8 encoder: writes the 1 to 4 bytes of a code point (at most
// U+10FFFF) at `at` and returns the end of them.
inline char* put_utf8(char* at, char32_t cp)
{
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
    return at;
}
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);
// Appends the UTF-8 form of one code point (at most U+10FFFF), or of UTF-16
// text as utf16_to_utf8 gives it.
void append_utf8(std::string& out, char32_t code_point);
void append_utf8(std::string& out, std::u16string_view utf16);
std::string utf16_to_utf8(const WCHAR* text);
