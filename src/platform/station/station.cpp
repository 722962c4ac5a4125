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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LISTEN_BACKLOG = 64;
// A bound on what misbehaving peers can make us hold open. When it is
// reached, the connection idle for longest makes room for the newcomer.
constexpr std::size_t CONNECTION_LIMIT = 64;
constexpr int EVENT_BATCH = 16;
// A requester writes its frame as soon as it connects, and opens one
// connection per request; a connection that sits there is closed.
constexpr int FIRST_FRAME_TIMEOUT_MS = 1000;
constexpr int IDLE_TIMEOUT_MS = 2000;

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

Clock::time_point deadline_after(int timeout_ms)
{
    return Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
}

int milliseconds_left(Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

bool socket_address(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Removes a socket file that nobody listens on, unless it was replaced since
// we looked; true when it did.
bool remove_stale_socket(const std::string& path, const struct stat& seen)
{
    struct stat now;
    return ::lstat(path.c_str(), &now) == 0 && same_file(now, seen) && ::unlink(path.c_str()) == 0;
}

std::optional<std::u16string_view> text_or_any(const WCHAR* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::u16string_view(text);
}

StationFrame message_frame(StationFrameKind kind, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    StationFrame frame;
    frame.kind = kind;
    frame.window = window_handle_value(window);
    frame.message = message;
    frame.wparam = static_cast<std::uint64_t>(wparam);
    frame.lparam = static_cast<std::uint64_t>(lparam);
    return frame;
}

bool is_plain_handle(HWND window)
{
    return window != nullptr && (window_handle_value(window) & 1) == 0;
}

}  // namespace

class Station::Impl {
public:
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

Station::Impl::~Impl()
{
    for (auto& connection : connections_)
        ::close(connection->fd);
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        ::unlink(station_socket_path(folder_, pid_).c_str());
        ::unlink(window_record_path(folder_, pid_).c_str());
    }
    if (timer_fd_ >= 0)
        ::close(timer_fd_);
    if (epoll_fd_ >= 0)
        ::close(epoll_fd_);
    HWND front = read_foreground_record(folder_);
    if (window_handle_process(front) == pid_)
        clear_foreground_record(folder_, front);
}

bool Station::Impl::listen()
{
    std::string fresh = station_new_socket_path(folder_, pid_);
    std::string path = station_socket_path(folder_, pid_);
    sockaddr_un address;
    sockaddr_un final_address;
    if (!socket_address(fresh, address) || !socket_address(path, final_address))
        return false;

    epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
    timer_fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (epoll_fd_ < 0 || timer_fd_ < 0 || listen_fd_ < 0)
        return false;
    if (!watch(timer_fd_))
        return false;
    // Bound aside and renamed into place once listening, so that a peer never
    // takes a live socket that is not listening yet for a stale one.
    ::unlink(fresh.c_str());
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (::listen(listen_fd_, LISTEN_BACKLOG) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
        ::unlink(fresh.c_str());
        ::close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    return watch(listen_fd_);
}

bool Station::Impl::watch(int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

bool Station::Impl::is_of_this_process(HWND window) const
{
    return is_plain_handle(window) && window_handle_process(window) == pid_;
}

bool Station::Impl::is_published(HWND window) const
{
    return is_of_this_process(window) && registry_.find(window) != nullptr;
}

void Station::Impl::process_incoming()
{
    epoll_event events[EVENT_BATCH];
    int count;
    do
        count = ::epoll_wait(epoll_fd_, events, EVENT_BATCH, 0);
    while (count < 0 && errno == EINTR);
    // Copied out first: handlers may re-enter and change the connection list.
    std::vector<int> ready;
    for (int i = 0; i < count; ++i)
        ready.push_back(events[i].data.fd);
    for (int fd : ready) {
        if (fd == listen_fd_) {
            accept_connections();
        } else if (fd == timer_fd_) {
            std::uint64_t expirations;
            if (::read(timer_fd_, &expirations, sizeof expirations) < 0) {
                // Nothing to take: another pass got there first.
            }
        } else if (Connection* connection = connection_of(fd); connection != nullptr && !connection->busy) {
            serve(*connection);
        }
    }
    close_expired_connections();
    arm_timer();
}

void Station::Impl::close_expired_connections()
{
    Clock::time_point now = Clock::now();
    std::vector<Connection*> expired;
    for (auto& connection : connections_)
        if (!connection->busy && connection->deadline <= now)
            expired.push_back(connection.get());
    for (Connection* connection : expired)
        close_connection(*connection);
}

void Station::Impl::arm_timer()
{
    std::optional<Clock::time_point> first;
    for (auto& connection : connections_)
        if (!connection->busy && (!first || connection->deadline < *first))
            first = connection->deadline;
    itimerspec when{};
    if (first) {
        // At least a nanosecond ahead: an all-zero value would disarm it.
        auto left = std::max<Clock::duration>(*first - Clock::now(), std::chrono::nanoseconds(1));
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
    }
    ::timerfd_settime(timer_fd_, 0, &when, nullptr);
}

// Closes the connection that has waited longest for its next frame, unless
// every one is being served.
bool Station::Impl::make_room()
{
    Connection* oldest = nullptr;
    for (auto& connection : connections_)
        if (!connection->busy && (oldest == nullptr || connection->deadline < oldest->deadline))
            oldest = connection.get();
    if (oldest == nullptr)
        return false;
    close_connection(*oldest);
    return true;
}

void Station::Impl::accept_connections()
{
    for (;;) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peer_is_our_user(fd) || (connections_.size() >= CONNECTION_LIMIT && !make_room())) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->deadline = deadline_after(FIRST_FRAME_TIMEOUT_MS);
        if (!watch(fd)) {
            ::close(fd);
            continue;
        }
        connections_.push_back(std::move(connection));
    }
}

Connection* Station::Impl::connection_of(int fd)
{
    for (auto& connection : connections_)
        if (connection->fd == fd)
            return connection.get();
    return nullptr;
}

void Station::Impl::close_connection(Connection& connection)
{
    if (!connection.busy)
        ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    std::erase_if(connections_, [&connection](const auto& entry) { return entry.get() == &connection; });
}

void Station::Impl::set_busy(Connection& connection, bool busy)
{
    connection.busy = busy;
    if (busy)
        ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, connection.fd, nullptr);
    else
        watch(connection.fd);
}

void Station::Impl::serve(Connection& connection)
{
    ssize_t got = ::recv(connection.fd, connection.buffer + connection.used, sizeof connection.buffer - connection.used,
                         MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (got <= 0) {
        close_connection(connection);
        return;
    }
    connection.used += static_cast<std::size_t>(got);

    // The buffer holds the largest frame, so a full buffer always parses.
    for (;;) {
        StationFrame frame;
        std::size_t consumed = 0;
        StationParse parsed = parse_station_frame(connection.buffer, connection.used, frame, consumed);
        if (parsed == StationParse::incomplete)
            return;
        if (parsed == StationParse::malformed) {
            close_connection(connection);
            return;
        }
        std::memmove(connection.buffer, connection.buffer + consumed, connection.used - consumed);
        connection.used -= consumed;
        if (!dispatch(connection, frame)) {
            close_connection(connection);
            return;
        }
        connection.deadline = deadline_after(IDLE_TIMEOUT_MS);
    }
}

bool Station::Impl::dispatch(Connection& connection, const StationFrame& frame)
{
    HWND window = window_handle_from_value(frame.window);
    switch (frame.kind) {
    case StationFrameKind::find:
        return reply(connection,
                     window_handle_value(registry_.match(
                         frame.has_class_name ? std::optional<std::u16string_view>(frame.class_name) : std::nullopt,
                         frame.has_title ? std::optional<std::u16string_view>(frame.title) : std::nullopt)));
    case StationFrameKind::send: {
        if (!is_of_this_process(window))
            return false;
        set_busy(connection, true);
        std::optional<LRESULT> result = handler_.sent_message(window, frame.message, static_cast<WPARAM>(frame.wparam),
                                                              static_cast<LPARAM>(frame.lparam));
        set_busy(connection, false);
        return result && reply(connection, static_cast<std::uint64_t>(*result));
    }
    case StationFrameKind::post: {
        if (!is_of_this_process(window))
            return false;
        set_busy(connection, true);
        bool accepted = handler_.posted_message(window, frame.message, static_cast<WPARAM>(frame.wparam),
                                                static_cast<LPARAM>(frame.lparam));
        set_busy(connection, false);
        return accepted;
    }
    case StationFrameKind::first_child:
        if (!is_published(window))
            return false;
        return reply(connection, window_handle_value(registry_.find(window)->first_child));
    case StationFrameKind::foreground: {
        if (!is_published(window))
            return false;
        write_foreground_record(folder_, window);
        // Answered first, for an asker that waits; most do not and have gone
        // already, which does not stop the window coming forward.
        bool answered = reply(connection, 1);
        set_busy(connection, true);
        handler_.foreground_requested(window, frame.bring_owned);
        set_busy(connection, false);
        return answered;
    }
    case StationFrameKind::reply:
        // Nobody asked this peer anything on this connection.
        return false;
    }
    return false;
}

bool Station::Impl::reply(Connection& connection, std::uint64_t value)
{
    StationFrame frame;
    frame.kind = StationFrameKind::reply;
    frame.value = value;
    std::uint8_t bytes[STATION_HEADER_SIZE + 8];
    std::size_t size = encode_station_frame(frame, bytes, sizeof bytes);
    // A peer that does not read its replies is dropped rather than waited for.
    return ::send(connection.fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

void Station::Impl::serve_while_waiting(int timeout_ms)
{
    pollfd incoming{epoll_fd_, POLLIN, 0};
    if (::poll(&incoming, 1, timeout_ms) > 0)
        process_incoming();
}

Reach Station::Impl::try_connect(pid_t peer, int& fd)
{
    fd = -1;
    std::string path = station_socket_path(folder_, peer);
    sockaddr_un address;
    struct stat seen;
    if (!socket_address(path, address) || ::lstat(path.c_str(), &seen) != 0 || !S_ISSOCK(seen.st_mode))
        return Reach::gone;
    int attempt = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (attempt < 0)
        return Reach::gone;
    if (::connect(attempt, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // The folder is ours alone, but the listener is checked all the same.
        if (!peer_is_our_user(attempt)) {
            ::close(attempt);
            return Reach::gone;
        }
        fd = attempt;
        return Reach::connected;
    }
    int error = errno;
    ::close(attempt);
    if (error == ECONNREFUSED) {
        // Nobody listens: the process is gone, and so are its windows.
        if (remove_stale_socket(path, seen))
            ::unlink(window_record_path(folder_, peer).c_str());
        return Reach::gone;
    }
    return error == EAGAIN || error == EINTR ? Reach::busy : Reach::gone;
}

int Station::Impl::connect_to(pid_t peer, Clock::time_point deadline)
{
    for (;;) {
        int fd;
        // A full backlog: the peer is alive but busy; try again until the deadline.
        if (try_connect(peer, fd) != Reach::busy || milliseconds_left(deadline) == 0)
            return fd;
        serve_while_waiting(1);
    }
}

bool Station::Impl::is_listening(pid_t peer)
{
    int fd;
    Reach reach = try_connect(peer, fd);
    if (fd >= 0)
        ::close(fd);
    return reach != Reach::gone;
}

// Connects and hands the frame over; the connection, or -1.
int Station::Impl::open_request(pid_t peer, const StationFrame& frame, Clock::time_point deadline)
{
    std::uint8_t out[STATION_MAX_FRAME_SIZE];
    std::size_t size = encode_station_frame(frame, out, sizeof out);
    if (size == 0)
        return -1;
    int fd = connect_to(peer, deadline);
    if (fd < 0)
        return -1;
    // A fresh socket's buffer takes the largest frame whole.
    if (::send(fd, out, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::uint64_t> Station::Impl::request(pid_t peer, const StationFrame& frame, Clock::time_point deadline)
{
    int fd = open_request(peer, frame, deadline);
    if (fd < 0)
        return std::nullopt;
    if (!station_kind_has_reply(frame.kind)) {
        ::close(fd);
        return 0;
    }

    // Wait for the reply, answering whoever asks us meanwhile: the peer may be
    // sending to us while it handles our request.
    std::optional<std::uint64_t> result;
    std::uint8_t in[STATION_HEADER_SIZE + 8];
    std::size_t used = 0;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {epoll_fd_, POLLIN, 0}};
        int count = ::poll(fds, 2, milliseconds_left(deadline));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;  // time-out or error
        if (fds[0].revents != 0) {
            ssize_t got = ::recv(fd, in + used, sizeof in - used, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (got <= 0)
                break;  // closed: refused, unknown window or malformed request
            used += static_cast<std::size_t>(got);
            StationFrame answer;
            std::size_t consumed = 0;
            StationParse parsed = parse_station_frame(in, used, answer, consumed);
            if (parsed == StationParse::complete && answer.kind == StationFrameKind::reply)
                result = answer.value;
            if (parsed != StationParse::incomplete || used == sizeof in)
                break;
        }
        if (fds[1].revents != 0)
            process_incoming();
    }
    ::close(fd);
    return result;
}

bool Station::Impl::is_live_entry(const RecordedWindow* entry, pid_t owner)
{
    // A process records only its own windows, and only while it listens.
    return entry != nullptr && is_plain_handle(entry->window) && window_handle_process(entry->window) == owner &&
           is_listening(owner);
}

const RecordedWindow* Station::Impl::recorded_window(const std::vector<RecordedWindow>& windows, pid_t owner,
                                                     HWND window)
{
    const RecordedWindow* entry = find_recorded_window(windows, window);
    return is_live_entry(entry, owner) ? entry : nullptr;
}

HWND Station::Impl::find_window(std::optional<std::u16string_view> class_name, std::optional<std::u16string_view> title)
{
    if (HWND window = registry_.match(class_name, title))
        return window;
    if ((class_name && class_name->size() > STATION_CLASS_NAME_LIMIT) || (title && title->size() > STATION_TITLE_LIMIT))
        return nullptr;

    // The process in front first: its windows are on top.
    std::vector<pid_t> peers = list_station_peers(folder_);
    std::erase(peers, pid_);
    pid_t front = window_handle_process(read_foreground_record(folder_));
    if (auto at = std::find(peers.begin(), peers.end(), front); at != peers.end())
        std::rotate(peers.begin(), at, at + 1);

    // From the records, never waiting on a peer: a stopped one is found too.
    for (pid_t peer : peers) {
        std::vector<RecordedWindow> windows = read_window_record(folder_, peer);
        if (windows.empty()) {
            is_listening(peer);  // clears a socket left behind by a crash
            continue;
        }
        const RecordedWindow* match = match_recorded_window(windows, class_name, title);
        if (is_live_entry(match, peer))
            return match->window;
    }
    return nullptr;
}

std::optional<LRESULT> Station::Impl::send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                   int timeout_ms)
{
    if (!is_plain_handle(window))
        return std::nullopt;
    pid_t owner = window_handle_process(window);
    if (owner == pid_)
        return handler_.sent_message(window, message, wparam, lparam);
    std::optional<std::uint64_t> result = request(
        owner, message_frame(StationFrameKind::send, window, message, wparam, lparam), deadline_after(timeout_ms));
    if (!result)
        return std::nullopt;
    return static_cast<LRESULT>(*result);
}

bool Station::Impl::post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!is_plain_handle(window))
        return false;
    pid_t owner = window_handle_process(window);
    if (owner == pid_)
        return handler_.posted_message(window, message, wparam, lparam);
    return request(owner, message_frame(StationFrameKind::post, window, message, wparam, lparam),
                   deadline_after(STATION_QUERY_TIMEOUT_MS))
        .has_value();
}

HWND Station::Impl::first_child(HWND window)
{
    if (!is_plain_handle(window))
        return nullptr;
    pid_t owner = window_handle_process(window);
    if (owner == pid_)
        return is_published(window) ? registry_.find(window)->first_child : nullptr;
    std::vector<RecordedWindow> windows = read_window_record(folder_, owner);
    const RecordedWindow* entry = recorded_window(windows, owner, window);
    HWND child = entry != nullptr ? entry->first_child : nullptr;
    // Children are the owner's windows too.
    return is_plain_handle(child) && window_handle_process(child) == owner ? child : nullptr;
}

bool Station::Impl::set_foreground(HWND window, bool bring_owned)
{
    if (!is_plain_handle(window))
        return false;
    pid_t owner = window_handle_process(window);
    if (owner == pid_) {
        if (!is_published(window))
            return false;
        write_foreground_record(folder_, window);
        handler_.foreground_requested(window, bring_owned);
        return true;
    }
    if (recorded_window(read_window_record(folder_, owner), owner, window) == nullptr)
        return false;
    write_foreground_record(folder_, window);
    // Bringing it forward is the owner's part, and best effort: the request
    // is left in its socket without waiting, so a stopped owner comes forward
    // when it goes on.
    StationFrame frame;
    frame.kind = StationFrameKind::foreground;
    frame.window = window_handle_value(window);
    frame.bring_owned = bring_owned;
    int fd = open_request(owner, frame, Clock::now());
    if (fd >= 0)
        ::close(fd);
    return true;
}

void Station::Impl::note_foreground(HWND window)
{
    if (is_published(window))
        write_foreground_record(folder_, window);
}

HWND Station::Impl::get_foreground()
{
    HWND window = read_foreground_record(folder_);
    if (!is_plain_handle(window))
        return nullptr;
    pid_t owner = window_handle_process(window);
    if (owner == pid_)
        return is_published(window) ? window : nullptr;
    // Its process must still listen (stopped counts); a dead one's socket is
    // cleaned on the way.
    return is_listening(owner) ? window : nullptr;
}

void Station::Impl::withdraw(HWND window)
{
    registry_.withdraw(window);
    registry_changed();
    clear_foreground_record(folder_, window);
}

// The public face: texts are taken as NUL-terminated UTF-16.

std::unique_ptr<Station> Station::start(StationHandler& handler, const std::string& folder)
{
    if (!prepare_station_folder(folder))
        return nullptr;
    auto impl = std::make_unique<Impl>(handler, folder);
    if (!impl->listen())
        return nullptr;
    return std::unique_ptr<Station>(new Station(std::move(impl)));
}

Station::Station(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Station::~Station() = default;

int Station::event_fd() const
{
    return impl_->event_fd();
}

void Station::process_incoming()
{
    impl_->process_incoming();
}

void Station::publish(HWND window, const WCHAR* class_name, const WCHAR* title, HWND first_child)
{
    if (!is_plain_handle(window))
        return;
    impl_->registry().publish(window, class_name ? class_name : u"", title ? title : u"", first_child);
    impl_->registry_changed();
}

void Station::set_title(HWND window, const WCHAR* title)
{
    impl_->registry().set_title(window, title ? title : u"");
    impl_->registry_changed();
}

void Station::withdraw(HWND window)
{
    impl_->withdraw(window);
}

HWND Station::find_window(const WCHAR* class_name, const WCHAR* title)
{
    return impl_->find_window(text_or_any(class_name), text_or_any(title));
}

std::optional<LRESULT> Station::send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int timeout_ms)
{
    return impl_->send_message(window, message, wparam, lparam, timeout_ms);
}

bool Station::post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return impl_->post_message(window, message, wparam, lparam);
}

HWND Station::first_child(HWND window)
{
    return impl_->first_child(window);
}

bool Station::set_foreground(HWND window, bool bring_owned)
{
    return impl_->set_foreground(window_handle_without_flag(window), bring_owned);
}

void Station::note_foreground(HWND window)
{
    impl_->note_foreground(window);
}

HWND Station::get_foreground()
{
    return impl_->get_foreground();
}
