// Encoders from UTF-16 to the dictionaries' byte encodings, for the
// dictionary writer. Each reports failure instead of substituting: a writer
// must refuse text that its readers would show differently.
#pragma once

#include <string>
#include <string_view>

// BOCU-1 from the initial state, as a conforming encoder writes BMP text.
// Fails on an unpaired surrogate or on U+0000.
bool encode_bocu1(std::u16string_view text, std::string& out);
// Shift-JIS with the jis_table values; fails on a character that has no code.
bool encode_shift_jis(std::u16string_view text, std::string& out);
// ISO 8859-1; fails on a character above U+00FF.
bool encode_western(std::u16string_view text, std::string& out);
