#include "kelmo-dict/tool_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/message_box.h"
#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

std::string message_subject;
MessageBoxPresenter previous_presenter = nullptr;

bool is_control(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
}

// Control characters escaped, and no more than `most` characters kept.
std::string escaped(std::u16string_view text, std::size_t most)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++characters) {
        if (characters == most) {
            out += "...";
            break;
        }
        const char16_t unit = text[i];
        if (is_control(unit)) {
            out += unit < 0x80 ? "\\x" : "\\u00";
            out += digits[unit >> 4];
            out += digits[unit & 0xF];
        } else if (is_surrogate_pair_at(text, i)) {
            append_utf8(out, text.substr(i, 2));
            ++i;
        } else {
            append_utf8(out, text.substr(i, 1));
        }
    }
    return out;
}

int present_with_subject(HWND, LPCWSTR text, LPCWSTR, UINT)
{
    report_error(message_subject, utf16_to_utf8(text ? text : u""));
    return IDOK;
}

}  // namespace

void report_error(std::string_view text)
{
    std::fprintf(stderr, "kelmo-dict: %.*s\n", static_cast<int>(text.size()), text.data());
}

void report_error(std::string_view subject, std::string_view text)
{
    const std::string shown = escaped(utf8_to_utf16(subject), std::string::npos);
    std::fprintf(stderr, "kelmo-dict: %s: %.*s\n", shown.c_str(), static_cast<int>(text.size()), text.data());
}

std::string shown_input(std::u16string_view text)
{
    return escaped(text, SHOWN_INPUT_CHARACTERS);
}

std::string shown_input(std::string_view utf8)
{
    return shown_input(utf8_to_utf16(utf8));
}

MessageBoxesToStderr::MessageBoxesToStderr(std::string subject)
{
    message_subject = std::move(subject);
    previous_presenter = set_message_box_presenter(present_with_subject);
}

MessageBoxesToStderr::~MessageBoxesToStderr()
{
    set_message_box_presenter(previous_presenter);
}

bool check_readable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report_error(path, std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}
