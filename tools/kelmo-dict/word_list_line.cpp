#include "kelmo-dict/word_list_line.h"

#include "dictionary/dictionary.h"
#include "dictionary/word_list.h"
#include "platform/base/wide_string.h"

namespace {

// What a result page adds to an entry: the line breaks after the headword
// and the text, and the NULs that close the page.
constexpr std::size_t PAGE_EXTRA_UNITS = 9;

}  // namespace

std::string append_word_list_line(std::string& out, std::string_view headword, std::string_view text)
{
    // Every character takes at least one byte: a longer part is cut short
    // before it costs a conversion.
    if (headword.size() + text.size() > WORD_LIST_LINE_BYTES)
        return "longer than any entry a dictionary can hold";
    if (headword.find('\0') != std::string_view::npos)
        return "a zero byte in the headword";
    if (text.find('\0') != std::string_view::npos)
        return "a zero byte in the text";
    std::u16string head = utf8_to_utf16(headword);
    for (char16_t& c : head)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    // A leading U+FEFF would be taken for the list's byte order mark on its
    // first line, and is invisible anywhere: it goes with the spaces.
    const auto first = head.find_first_not_of(u" \uFEFF");
    if (first == std::u16string::npos)
        return "an empty headword";
    head = head.substr(first, head.find_last_not_of(u' ') + 1 - first);

    std::u16string body = utf8_to_utf16(text);
    // A page holds each line break as CR LF: a lone CR or LF takes a unit more.
    std::size_t lone_breaks = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == u'\t')
            body[i] = u' ';
        if (body[i] == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n')
            ++i;
        else if (body[i] == u'\r' || body[i] == u'\n')
            ++lone_breaks;
    }
    if (head.size() + body.size() + lone_breaks + PAGE_EXTRA_UNITS > static_cast<std::size_t>(RESULT_PAGE_UNITS))
        return "longer than any entry a dictionary can hold";
    std::string line;
    if (!format_word_list_line(head, body, line))
        return "an empty headword";
    if (line.size() > WORD_LIST_LINE_BYTES)
        return "longer than any entry a dictionary can hold";
    out += line;
    return {};
}
