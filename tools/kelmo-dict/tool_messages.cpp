#include "tool_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"

namespace {

std::string message_subject;
MessageBoxPresenter previous_presenter = nullptr;

int present_with_subject(HWND, LPCWSTR text, LPCWSTR, UINT) {
    report_error(message_subject, utf16_to_utf8(text ? text : u""));
    return IDOK;
}

}  // namespace

void report_error(std::string_view text) {
    std::fprintf(stderr, "kelmo-dict: %.*s\n", static_cast<int>(text.size()), text.data());
}

void report_error(std::string_view subject, std::string_view text) {
    std::fprintf(stderr, "kelmo-dict: %.*s: %.*s\n", static_cast<int>(subject.size()), subject.data(),
                 static_cast<int>(text.size()), text.data());
}

MessageBoxesToStderr::MessageBoxesToStderr(std::string subject) {
    message_subject = std::move(subject);
    previous_presenter = set_message_box_presenter(present_with_subject);
}

MessageBoxesToStderr::~MessageBoxesToStderr() { set_message_box_presenter(previous_presenter); }

bool check_readable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report_error(path, std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}
