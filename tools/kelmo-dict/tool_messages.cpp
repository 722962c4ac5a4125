#include "kelmo-dict/tool_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/message_box.h"
#include "platform/base/open_without_waiting.h"
#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

// Each thread says which file its message boxes are about; the presenter is
// installed by the first scope that lives and put back by the last.
thread_local std::string message_subject;
std::mutex presenter_mutex;
int presenter_users = 0;
MessageBoxPresenter previous_presenter = nullptr;

// The lines of this thread, while a HeldMessages lives on it.
thread_local std::vector<std::string>* held_lines = nullptr;

void say(std::string line)
{
    if (held_lines)
        held_lines->push_back(std::move(line));
    else
        std::fputs(line.c_str(), stderr);
}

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
        // Tested before a character is added: with a limit of 60, exactly 60 show whole and a 61st
        // brings the dots. A surrogate pair counts as one.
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

// A text of more than `most` units keeps its first and last most / 2, with
// "..." between: a path keeps both where it starts and the file it names.
std::string escaped_around_middle(std::u16string_view text, std::size_t most)
{
    if (text.size() <= most)
        return escaped(text, std::string::npos);
    std::size_t head = most / 2, tail = text.size() - most / 2;
    // A surrogate pair stays whole on either side of the cut.
    if (is_surrogate_pair_at(text, head - 1))
        --head;
    if (tail > 0 && is_surrogate_pair_at(text, tail - 1))
        ++tail;
    return escaped(text.substr(0, head), std::string::npos) + "..." + escaped(text.substr(tail), std::string::npos);
}

int present_with_subject(HWND, LPCWSTR text, LPCWSTR, UINT)
{
    report_error(message_subject, utf16_to_utf8(text ? text : u""));
    return IDOK;
}

}  // namespace

void report_error(std::string_view text)
{
    say("kelmo-dict: " + escaped_around_middle(utf8_to_utf16(text), SHOWN_MESSAGE_CHARACTERS) + "\n");
}

void report_error(std::string_view subject, std::string_view text)
{
    say("kelmo-dict: " + escaped_around_middle(utf8_to_utf16(subject), SHOWN_PATH_CHARACTERS) + ": " +
        escaped_around_middle(utf8_to_utf16(text), SHOWN_MESSAGE_CHARACTERS) + "\n");
}

std::string shown_input(std::u16string_view text)
{
    return escaped(text, SHOWN_INPUT_CHARACTERS);
}

std::string shown_input(std::string_view utf8)
{
    return shown_input(utf8_to_utf16(utf8));
}

void report_left_out(std::string_view subject, const std::vector<std::string>& named, std::size_t total)
{
    const std::size_t shown = std::min({named.size(), NAMED_LEFT_OUT, total});
    for (std::size_t i = 0; i < shown; ++i)
        report_error(subject, named[i] + " (left out)");
    if (total > shown)
        report_error(subject, "and " + std::to_string(total - shown) + " more left out");
}

MessageBoxesToStderr::MessageBoxesToStderr(std::string subject) : outer_subject_(std::move(message_subject))
{
    message_subject = std::move(subject);
    const std::lock_guard lock(presenter_mutex);
    if (presenter_users++ == 0)
        previous_presenter = set_message_box_presenter(present_with_subject);
}

MessageBoxesToStderr::~MessageBoxesToStderr()
{
    message_subject = std::move(outer_subject_);
    const std::lock_guard lock(presenter_mutex);
    if (--presenter_users == 0)
        set_message_box_presenter(previous_presenter);
}

HeldMessages::HeldMessages() : outer_(held_lines)
{
    held_lines = &lines_;
}

HeldMessages::~HeldMessages()
{
    held_lines = outer_;
}

void HeldMessages::print(std::vector<std::string>&& lines)
{
    for (std::string& line : lines)
        say(std::move(line));
    lines.clear();
}

bool check_readable(const std::string& path)
{
    const int fd = open_without_waiting(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report_error(path, std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}
