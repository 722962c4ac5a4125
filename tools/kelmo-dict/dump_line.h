// The word-list line of one entry, appended in one pass: the same bytes as
// format_word_list_line, without its intermediate strings, for dumps of
// hundreds of megabytes.
#pragma once

#include <string>
#include <string_view>

// False, appending nothing, when the headword is empty or holds a TAB or a
// line break.
bool append_dump_line(std::string& out, std::u16string_view headword, std::u16string_view text);
