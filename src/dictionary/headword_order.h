// Comparisons of stored index headwords (zero-terminated bytes as the file
// holds them) with each other and with a search word, without decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/windows_types.h"

// strcmp's order: unsigned bytes, a prefix first.
int compare_stored(const unsigned char* a, const unsigned char* b);
// The same for two headwords of one buffer that ends at `end`, reading
// eight bytes at a time where the buffer has them.
int compare_stored(const unsigned char* a, const unsigned char* b, const unsigned char* end);
// The bytes as one code unit each against the word, in wcscmp's order.
int compare_widened(const unsigned char* bytes, const WCHAR* word);
// True when the BOCU-1 bytes are exactly what a conforming encoder writes for
// the text they decode to, and that text has no surrogate: then their byte
// order is the text's code-unit order. The bytes end with a zero byte before
// `end`, the end of their buffer, up to which they may be read.
bool is_plain_bocu1(const unsigned char* bytes, const unsigned char* end);
// The word in Shift-JIS as the index compares it: units below 0x80 as that
// byte, U+FF61 to U+FF9F as 0xA1 to 0xDF, others as the code of their
// lowest jis_table cell. False when a unit has no code.
bool encode_search_shift_jis(const WCHAR* word, std::string& out);
