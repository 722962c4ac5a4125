#include "kelmo-dict/word_list_line.h"

#include "dictionary/word_list.h"
#include "platform/base/wide_string.h"

bool append_word_list_line(std::string& out, std::string_view headword, std::string_view text)
{
    std::u16string head = utf8_to_utf16(headword);
    for (char16_t& c : head)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    // A leading U+FEFF would be taken for the list's byte order mark on its
    // first line, and is invisible anywhere: it goes with the spaces.
    const auto first = head.find_first_not_of(u" \uFEFF");
    if (first == std::u16string::npos)
        return false;
    head = head.substr(first, head.find_last_not_of(u' ') + 1 - first);

    std::u16string body = utf8_to_utf16(text);
    for (char16_t& c : body)
        if (c == u'\t')
            c = u' ';
    std::string line;
    if (!format_word_list_line(head, body, line))
        return false;
    out += line;
    return true;
}
