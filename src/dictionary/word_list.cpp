#include "dictionary/word_list.h"

#include "platform/base/wide_string.h"

namespace {

// Backslash-n to CR LF, two backslashes to one; other backslashes stay.
std::u16string unescape_text(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u'\\')) {
            if (text[++i] == u'n') {
                out += u"\r\n";
            } else {
                out += u'\\';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

bool line_error(std::string& error, int line, const char* reason) {
    error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

}  // namespace

bool parse_word_list(std::string_view utf8, std::vector<WordListEntry>& entries, std::string& error) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    std::vector<WordListEntry> parsed;
    std::u16string decoded;
    int number = 0;
    while (!utf8.empty()) {
        ++number;
        const std::size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (!utf8_to_utf16_checked(line, decoded)) return line_error(error, number, "invalid UTF-8");
        const std::size_t tab = decoded.find(u'\t');
        if (tab == std::u16string::npos) return line_error(error, number, "no TAB between headword and text");
        if (tab == 0) return line_error(error, number, "empty headword");
        parsed.push_back({decoded.substr(0, tab), unescape_text(std::u16string_view(decoded).substr(tab + 1)), number});
    }
    entries = std::move(parsed);
    return true;
}

bool format_word_list_line(std::u16string_view headword, std::u16string_view text, std::string& line) {
    line.clear();
    if (headword.empty() || headword.find_first_of(u"\t\r\n") != std::u16string_view::npos) return false;
    append_utf8(line, headword);
    line += '\t';
    std::u16string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            escaped += u"\\n";
        } else if (c == u'\\') {
            escaped += u"\\\\";
        } else {
            escaped += c;
        }
    }
    append_utf8(line, escaped);
    line += '\n';
    return true;
}
