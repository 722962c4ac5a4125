// The station's serving side: the socket it listens on, the connections
// other processes open to it, and the frames it answers.
#include "platform/station/station_impl.h"

using namespace station_impl;

namespace {

constexpr int LISTEN_BACKLOG = 64;
// A bound on what misbehaving peers can make us hold open. When it is
// reached, the connection idle for longest makes room for the newcomer.
constexpr std::size_t CONNECTION_LIMIT = 64;
constexpr int EVENT_BATCH = 16;
// A requester writes its frame as soon as it connects, and opens one
// connection per request; a connection that sits there is closed.
constexpr int FIRST_FRAME_TIMEOUT_MS = 1000;
constexpr int IDLE_TIMEOUT_MS = 2000;

}  // namespace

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
