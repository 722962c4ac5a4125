// Encoders from UTF-16 to the dictionaries' byte encodings, for the
// dictionary writer. Each reports failure instead of substituting: a writer
// must refuse text that its readers would show differently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// BOCU-1 from the initial state, as a conforming encoder writes BMP text.
// Fails on U+0000 (the end of a BOCU-1 string) and on any surrogate: the
// decoder covers the BMP only and would not give a supplementary character back.
bool encode_bocu1(std::u16string_view text, std::string& out);
// Shift-JIS: ASCII (0x5C is U+005C, 0x7E is U+007E), half-width katakana and
// the jis_table values; fails on a character that has no code.
bool encode_shift_jis(std::u16string_view text, std::string& out);
// The word in Shift-JIS as a Japanese index compares it: as encode_shift_jis,
// but U+FFFF too takes the code of its lowest cell (the first unmapped one).
bool encode_search_shift_jis(std::u16string_view word, std::string& out);
// ISO 8859-1; fails on a character above U+00FF.
bool encode_western(std::u16string_view text, std::string& out);
