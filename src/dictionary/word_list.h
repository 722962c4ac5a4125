// The word list that `kelmo-dict build` reads: UTF-8 text, one entry per
// line, "headword TAB text". In the text, backslash-n is a line break inside
// the entry (CR LF in the entry) and two backslashes are one backslash; any
// other backslash stands for itself. The headword is taken as it stands.
// A line's trailing CR (a CR LF file), a byte order mark at the start and
// empty lines are tolerated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WordListEntry {
    std::u16string headword;
    std::u16string text;  // line breaks as CR LF
    int line = 0;         // 1-based line number in the list
};

// Parses the whole list. On invalid UTF-8, a line without TAB or an empty
// headword returns false with error "line N: reason" and entries unchanged.
bool parse_word_list(std::string_view utf8, std::vector<WordListEntry>& entries,
                     std::string& error);

// One line of a word list, LF included, that parses back to the same entry.
// Line breaks in the text (CR LF, lone LF or lone CR) become backslash-n.
// Returns false, leaving line empty, when the headword is empty or holds a
// TAB or a line break, which the format cannot carry.
bool format_word_list_line(std::u16string_view headword, std::u16string_view text,
                           std::string& line);
