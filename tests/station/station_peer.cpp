// A second process for the station tests. It runs a station in the folder
// given as its argument and takes line commands on standard input:
//   publish CLASS TITLE            -> "window W CHILD" (hex handles; "-" is an empty text)
//   send W MESSAGE WPARAM LPARAM TIMEOUT_MS -> "result V" or "result none"
//   find CLASS TITLE               -> "found W" ("*" matches any)
//   front                          -> "front W" (the recorded foreground window)
//   foreground W                   -> "foreground-set 1" or "foreground-set 0"
// Events are reported as they happen: "posted W M WP LP", "raise W OWNED",
// "blocked" (a handler waits for the line "release").
// Messages its windows understand are listed in station_peer_messages.h.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/base/wide_string.h"
#include "platform/station/station.h"
#include "station/station_peer_messages.h"

namespace {

std::string pending_input;

void say(const std::string& line)
{
    std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) < 0)
        std::_Exit(3);
}

// Takes one complete line from what was read so far.
bool take_line(std::string& line)
{
    std::size_t end = pending_input.find('\n');
    if (end == std::string::npos)
        return false;
    line = pending_input.substr(0, end);
    pending_input.erase(0, end + 1);
    return true;
}

// Reads what standard input has; false at its end.
bool read_input()
{
    char bytes[4096];
    ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0)
        return false;
    pending_input.append(bytes, static_cast<std::size_t>(got));
    return true;
}

std::string blocking_line()
{
    std::string line;
    while (!take_line(line))
        if (!read_input())
            std::_Exit(0);
    return line;
}

std::string hex(const void* handle)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle)));
    return text;
}

HWND parse_handle(const std::string& text)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(text, nullptr, 16)));
}

Station* station = nullptr;

class PeerHandler : public StationHandler {
public:
    std::optional<LRESULT> sent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        switch (message) {
        case PEER_RELAY: {
            // Ask the window in wparam, while our sender still waits for us.
            std::optional<LRESULT> inner =
                station->send_message(reinterpret_cast<HWND>(wparam), PEER_PLAIN, 1, 2, 5000);
            return inner ? *inner + 1 : -1;
        }
        case PEER_BLOCK:
            // Stuck until the test says so: the sender's time-out must end its wait.
            say("blocked");
            while (blocking_line() != "release") {}
            return 0;
        case PEER_REFUSE: return std::nullopt;
        default: return peer_answer(window, message, wparam, lparam);
        }
    }

    bool posted_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (message == PEER_REFUSE)
            return false;
        say("posted " + hex(window) + " " + std::to_string(message) + " " + std::to_string(wparam) + " " +
            std::to_string(lparam));
        return true;
    }

    void foreground_requested(HWND window, bool bring_owned) override
    {
        say("raise " + hex(window) + " " + (bring_owned ? "1" : "0"));
    }
};

std::u16string text_argument(const std::string& word)
{
    return word == "-" ? std::u16string() : utf8_to_utf16(word);
}

void run_command(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "publish") {
        std::string class_name, title;
        words >> class_name >> title;
        HWND window = allocate_window_handle();
        HWND child = allocate_window_handle();
        station->publish(window, text_argument(class_name).c_str(), text_argument(title).c_str(), child);
        say("window " + hex(window) + " " + hex(child));
    } else if (command == "send") {
        std::string window;
        unsigned long long message = 0, wparam = 0, lparam = 0;
        int timeout = 0;
        words >> window >> message >> wparam >> lparam >> timeout;
        std::optional<LRESULT> result =
            station->send_message(parse_handle(window), static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                                  static_cast<LPARAM>(lparam), timeout);
        say(result ? "result " + std::to_string(*result) : "result none");
    } else if (command == "find") {
        std::string class_name, title;
        words >> class_name >> title;
        std::u16string class_text = text_argument(class_name), title_text = text_argument(title);
        HWND found = station->find_window(class_name == "*" ? nullptr : class_text.c_str(),
                                          title == "*" ? nullptr : title_text.c_str());
        say("found " + hex(found));
    } else if (command == "front") {
        say("front " + hex(station->get_foreground()));
    } else if (command == "foreground") {
        std::string window;
        words >> window;
        say(std::string("foreground-set ") + (station->set_foreground(parse_handle(window), false) ? "1" : "0"));
    } else if (command == "quit") {
        std::exit(0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    PeerHandler handler;
    std::unique_ptr<Station> own = Station::start(handler, argv[1]);
    if (!own) {
        say("failed");
        return 1;
    }
    station = own.get();
    say("ready " + std::to_string(::getpid()));
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {station->event_fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0)
            station->process_incoming();
        if (fds[0].revents != 0) {
            if (!read_input())
                return 0;
            std::string line;
            while (take_line(line))
                run_command(line);
        }
    }
}
