// Messages of the tool on standard error, one line each, naming the file
// they are about. The core's message boxes are routed here too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// "kelmo-dict: text"
void report_error(std::string_view text);
// "kelmo-dict: subject: text". Control characters are shown escaped, so that
// the message stays one line, and so is its length: a subject (a path) of
// more than SHOWN_PATH_CHARACTERS and a text of more than
// SHOWN_MESSAGE_CHARACTERS keep their start and end around "..." (a text
// may name a path too).
inline constexpr std::size_t SHOWN_PATH_CHARACTERS = 120;
inline constexpr std::size_t SHOWN_MESSAGE_CHARACTERS = 400;
void report_error(std::string_view subject, std::string_view text);

// Outside input (a word, a headword, an argument) as an error shows it: at
// most SHOWN_INPUT_CHARACTERS characters and "..." when there were more,
// control characters (NUL, TAB, line breaks, escapes) as \xNN or \u00NN.
inline constexpr std::size_t SHOWN_INPUT_CHARACTERS = 60;
std::string shown_input(std::u16string_view text);
std::string shown_input(std::string_view utf8);

// Entries left out, the first NAMED_LEFT_OUT of `named` one a line with
// " (left out)", then how many more of `total` there were.
inline constexpr std::size_t NAMED_LEFT_OUT = 20;
void report_left_out(std::string_view subject, const std::vector<std::string>& named, std::size_t total);

// While it lives, every message box of the core on this thread prints as
// "kelmo-dict: subject: text" and is answered with OK. Scopes may live on
// several threads at once, each with its own subject.
class MessageBoxesToStderr {
public:
    explicit MessageBoxesToStderr(std::string subject);
    ~MessageBoxesToStderr();
    MessageBoxesToStderr(const MessageBoxesToStderr&) = delete;
    MessageBoxesToStderr& operator=(const MessageBoxesToStderr&) = delete;

private:
    std::string outer_subject_;
};

// While it lives, the messages of this thread (report_error and the message
// boxes above) are kept, not printed, so that work done side by side can
// print its messages in the order the work was asked for.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    std::vector<std::string> take() { return std::move(lines_); }
    // Prints lines taken from a HeldMessages, as they would have been.
    static void print(std::vector<std::string>&& lines);

private:
    std::vector<std::string> lines_;
    std::vector<std::string>* outer_;
};

// True when the host file can be opened for reading; otherwise reports why,
// naming the file.
bool check_readable(const std::string& path);
