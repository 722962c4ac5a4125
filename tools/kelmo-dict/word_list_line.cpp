#include "word_list_line.h"

#include "platform/base/wide_string.h"

namespace {

std::string valid_utf8(std::string_view text) { return utf16_to_utf8(utf8_to_utf16(text)); }

}  // namespace

bool append_word_list_line(std::string& out, std::string_view headword, std::string_view text) {
    std::string head = valid_utf8(headword);
    for (char& c : head)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    const auto first = head.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    head = head.substr(first, head.find_last_not_of(' ') + 1 - first);

    const std::string body = valid_utf8(text);
    out += head;
    out += '\t';
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r') {
            out += "\\n";
            if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '\n';
    return true;
}
