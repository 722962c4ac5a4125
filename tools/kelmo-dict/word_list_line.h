// Writes entries in the word-list form that "build" reads: headword TAB text
// LF, with a line break in the text written as \n and a backslash as \\.
#pragma once

#include <string>
#include <string_view>

// Appends one line. Both parts are UTF-8; invalid sequences become U+FFFD so
// the list is always valid input. A headword cannot hold TAB, CR or LF, and
// the text no TAB: each becomes a space, runs of them at either end of the
// headword are dropped, as is U+FEFF at its start. CR LF and lone CR in the
// text are line breaks.
// Returns why no line was appended, empty when one was: the headword ends up
// empty, either part holds a zero byte, or the entry is longer than one
// page of the readers, which no dictionary format can hold.
std::string append_word_list_line(std::string& out, std::string_view headword, std::string_view text);
