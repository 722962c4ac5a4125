// Messages of the tool on standard error, one line each, naming the file
// they are about. The core's message boxes are routed here too.
#pragma once

#include <string>
#include <string_view>

// "kelmo-dict: text"
void report_error(std::string_view text);
// "kelmo-dict: subject: text"
void report_error(std::string_view subject, std::string_view text);

// While it lives, every message box of the core prints as
// "kelmo-dict: subject: text" and is answered with OK.
class MessageBoxesToStderr {
public:
    explicit MessageBoxesToStderr(std::string subject);
    ~MessageBoxesToStderr();
    MessageBoxesToStderr(const MessageBoxesToStderr&) = delete;
    MessageBoxesToStderr& operator=(const MessageBoxesToStderr&) = delete;
};

// True when the host file can be opened for reading; otherwise reports why,
// naming the file.
bool check_readable(const std::string& path);
