// A station_peer child process, driven through its standard input and output.
#pragma once

#include <sys/types.h>

#include <deque>
#include <string>

#include "platform/base/windows_types.h"

class Station;

class PeerProcess {
public:
    // Starts the peer on `folder` and waits until its station listens.
    explicit PeerProcess(const std::string& folder);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return started_; }

    void command(const std::string& line);
    // The next line starting with `prefix` (other lines are kept for later),
    // with the prefix and its space removed; "<none>" if nothing came within
    // a generous safety limit. Meanwhile `pump` answers the peer's requests.
    std::string expect(const std::string& prefix, Station* pump = nullptr);

    // "publish" and the two handles it reports.
    void publish(const std::string& class_name, const std::string& title, HWND& window, HWND& child);

    // Ends the peer at once, leaving its socket behind as a crash does.
    void kill_hard();

private:
    bool take_kept(const std::string& prefix, std::string& rest);

    pid_t pid_ = -1;
    int to_peer_ = -1;
    int from_peer_ = -1;
    bool started_ = false;
    std::string pending_;
    std::deque<std::string> kept_;
};

std::string handle_hex(HWND window);
HWND handle_of_hex(const std::string& text);
