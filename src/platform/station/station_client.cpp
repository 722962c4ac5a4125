// The station's asking side: requests to other stations, one connection
// each, and what their records say of their windows.
#include "platform/station/station_impl.h"

using namespace station_impl;

namespace {

// Removes a socket file that nobody listens on, unless it was replaced since
// we looked; true when it did.
bool remove_stale_socket(const std::string& path, const struct stat& seen)
{
    struct stat now;
    return ::lstat(path.c_str(), &now) == 0 && same_file(now, seen) && ::unlink(path.c_str()) == 0;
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

}  // namespace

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
