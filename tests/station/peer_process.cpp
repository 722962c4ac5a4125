/*
 * Runs a child program and exchanges lines of text with it over two pipes. The constructor forks,
 * then waits for a "ready" line; after that, commands go out one per line and expect collects the
 * replies. Lines that do not match stay in a queue shared by later calls, so replies can be taken
 * in another order than they came. While waiting, expect can also serve a Station in this process,
 * for a peer that needs its answer before it can reply.
 */
#include "station/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "platform/station/station.h"

namespace {

// Only a guard against a hung test; no result depends on it.
constexpr auto SAFETY_LIMIT = std::chrono::seconds(20);

}  // namespace

std::string handle_hex(HWND window)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

HWND handle_of_hex(const std::string& text)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(text, nullptr, 16)));
}

PeerProcess::PeerProcess(const std::string& folder)
{
    int input[2];
    int output[2];
    // The copies made by dup2 lose the close-on-exec flag, so the peer keeps only its standard
    // streams. If it inherited the write end of its own input, it would never see end of input.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::execl(STATION_PEER_PATH, STATION_PEER_PATH, folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    to_peer_ = input[1];
    from_peer_ = output[0];
    started_ = pid_ > 0 && expect("ready") != "<none>";
}

PeerProcess::~PeerProcess()
{
    // End of input ends the peer, even one blocked in a handler.
    if (to_peer_ >= 0)
        ::close(to_peer_);
    if (from_peer_ >= 0)
        ::close(from_peer_);
    if (pid_ <= 0)
        return;
    auto give_up = std::chrono::steady_clock::now() + SAFETY_LIMIT;
    // Zero means the peer is still running. After 20 seconds it is killed and then waited for, so
    // no zombie stays behind.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            return;
        }
        ::usleep(1000);
    }
}

void PeerProcess::command(const std::string& line)
{
    std::string out = line + "\n";
    if (::write(to_peer_, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        std::perror("write to peer");
}

bool PeerProcess::take_kept(const std::string& prefix, std::string& rest)
{
    for (auto line = kept_.begin(); line != kept_.end(); ++line) {
        // The prefix must be a whole word: "window" matches "window" and "window 1a 2b", but not
        // "windows 1a".
        if (*line == prefix || line->compare(0, prefix.size() + 1, prefix + " ") == 0) {
            rest = line->size() > prefix.size() ? line->substr(prefix.size() + 1) : "";
            kept_.erase(line);
            return true;
        }
    }
    return false;
}

std::string PeerProcess::expect(const std::string& prefix, Station* pump)
{
    auto give_up = std::chrono::steady_clock::now() + SAFETY_LIMIT;
    std::string rest;
    while (!take_kept(prefix, rest)) {
        if (std::chrono::steady_clock::now() > give_up || from_peer_ < 0)
            return "<none>";
        // poll ignores a negative descriptor, so without a pump the second slot stays silent.
        pollfd fds[2] = {{from_peer_, POLLIN, 0}, {pump ? pump->event_fd() : -1, POLLIN, 0}};
        // The 100 ms timeout brings the loop back to check the time limit even when nothing
        // arrives.
        if (::poll(fds, 2, 100) <= 0)
            continue;
        if (fds[1].revents != 0)
            pump->process_incoming();
        if (fds[0].revents != 0) {
            char bytes[4096];
            ssize_t got = ::read(from_peer_, bytes, sizeof bytes);
            if (got <= 0) {
                ::close(from_peer_);
                from_peer_ = -1;
                continue;
            }
            pending_.append(bytes, static_cast<std::size_t>(got));
            // A read can end in mid-line, and the tail waits in pending_: "ok\nwin" and then "dow
            // 1a\n" give "ok" and "window 1a".
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                kept_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
            }
        }
    }
    return rest;
}

void PeerProcess::publish(const std::string& class_name, const std::string& title, HWND& window, HWND& child)
{
    command("publish " + class_name + " " + title);
    std::istringstream handles(expect("window"));
    // A handle missing from the reply keeps its "0" and becomes null: "1a" alone gives window 0x1a
    // and no child.
    std::string window_text = "0", child_text = "0";
    handles >> window_text >> child_text;
    window = handle_of_hex(window_text);
    child = handle_of_hex(child_text);
}

void PeerProcess::kill_hard()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // The peer is already reaped, so the destructor must not wait for or signal this process id,
    // which the system may reuse.
    pid_ = -1;
}
