#include "dictionary/word_list.h"

#include <cstdint>

#include "platform/base/wide_string.h"

namespace {

// Decodes one line's UTF-8 into UTF-16 (pairs above U+FFFF); false on any
// ill-formed sequence: a stray or missing trail byte, an overlong form, a
// surrogate, or a value above U+10FFFF.
bool decode_utf8(std::string_view in, std::u16string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t trail;
        std::uint32_t value;
        std::uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3, value = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (in.size() - i - 1 < trail) return false;
        for (std::size_t k = 1; k <= trail; ++k) {
            const unsigned char c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            value = (value << 6) | (c & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        if (value >= 0x10000) {
            value -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            out += static_cast<char16_t>(value);
        }
        i += trail + 1;
    }
    return true;
}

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
        if (!decode_utf8(line, decoded)) return line_error(error, number, "invalid UTF-8");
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
