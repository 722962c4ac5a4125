// What a station is inside, shared by its three files: station.cpp (the
// public face), station_server.cpp (serving the connections other
// processes open to us) and station_client.cpp (asking other stations, and
// reading what they recorded). Not for use outside them.
#pragma once

#include "platform/station/station.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/file_identity.h"
#include "platform/station/foreground_record.h"
#include "platform/station/peer_credentials.h"
#include "platform/station/station_folder.h"
#include "platform/station/station_protocol.h"
#include "platform/station/window_record.h"
#include "platform/station/window_registry.h"

namespace station_impl {

using Clock = std::chrono::steady_clock;

struct Connection {
    int fd = -1;
    std::uint8_t buffer[STATION_MAX_FRAME_SIZE];
    std::size_t used = 0;
    // Set while the handler runs for this connection's request: its fd is
    // out of the epoll set then, so nested waits neither read it nor spin on it.
    bool busy = false;
    // The next complete frame must be here by then. Only whole frames move
    // it, so a peer that trickles bytes gains no time.
    Clock::time_point deadline;
};

// How a connection attempt went, without waiting.
enum class Reach {
    connected,
    busy,  // a full queue: somebody listens, but slowly (or is stopped)
    gone,  // nobody listens
};

inline Clock::time_point deadline_after(int timeout_ms)
{
    return Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
}

inline int milliseconds_left(Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

inline bool socket_address(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

inline bool is_plain_handle(HWND window)
{
    return window != nullptr && (window_handle_value(window) & 1) == 0;
}

}  // namespace station_impl

class Station::Impl {
public:
    using Clock = station_impl::Clock;
    using Connection = station_impl::Connection;
    using Reach = station_impl::Reach;

    Impl(StationHandler& handler, std::string folder) : handler_(handler), folder_(std::move(folder)), pid_(::getpid())
    {
    }
    ~Impl();

    bool listen();
    void process_incoming();

    HWND find_window(std::optional<std::u16string_view> class_name, std::optional<std::u16string_view> title);
    std::optional<LRESULT> send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int timeout_ms);
    bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    HWND first_child(HWND window);
    bool set_foreground(HWND window, bool bring_owned);
    void note_foreground(HWND window);
    HWND get_foreground();
    void withdraw(HWND window);

    int event_fd() const { return epoll_fd_; }
    WindowRegistry& registry() { return registry_; }
    // Our record file follows every change of the registry.
    void registry_changed() { write_window_record(folder_, pid_, registry_.windows()); }

private:
    // Messages go to any window of ours, children too, and the handler knows
    // them all; the registry knows only the top-level ones.
    bool is_of_this_process(HWND window) const;
    bool is_published(HWND window) const;

    // Adds `fd` to the epoll set, to be read when it is readable.
    bool watch(int fd);

    // Serving: connections other processes opened to us.
    void accept_connections();
    bool make_room();
    void close_expired_connections();
    void arm_timer();
    void serve(Connection& connection);
    bool dispatch(Connection& connection, const StationFrame& frame);
    bool reply(Connection& connection, std::uint64_t value);
    void set_busy(Connection& connection, bool busy);
    void close_connection(Connection& connection);
    Connection* connection_of(int fd);

    // Asking: one connection per request, answered within the deadline.
    Reach try_connect(pid_t peer, int& fd);
    int connect_to(pid_t peer, Clock::time_point deadline);
    int open_request(pid_t peer, const StationFrame& frame, Clock::time_point deadline);
    std::optional<std::uint64_t> request(pid_t peer, const StationFrame& frame, Clock::time_point deadline);
    void serve_while_waiting(int timeout_ms);

    // Looking: what other stations recorded, read without asking them.
    bool is_listening(pid_t peer);
    bool is_live_entry(const RecordedWindow* entry, pid_t owner);
    const RecordedWindow* recorded_window(const std::vector<RecordedWindow>& windows, pid_t owner, HWND window);

    StationHandler& handler_;
    std::string folder_;
    pid_t pid_;
    int listen_fd_ = -1;
    int epoll_fd_ = -1;
    int timer_fd_ = -1;  // in the epoll set; fires at the first connection deadline
    std::vector<std::unique_ptr<Connection>> connections_;
    WindowRegistry registry_;
};
