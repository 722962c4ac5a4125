// The station between real processes: this test process and station_peer children.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/station/station.h"
#include "platform/station/station_protocol.h"
#include "station/peer_process.h"
#include "station/station_peer_messages.h"
#include "support/temp_folder.h"
#include "support/unix_socket.h"

namespace {

// Win32 message numbers. None equals a PEER_ value, so the two sent to the peer get their answer
// from the default case of its handler.
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_PASTE = 0x0302;

// This process's side: answers PEER_PLAIN and records what arrives.
class RecordingHandler : public StationHandler {
public:
    std::optional<LRESULT> sent_message(HWND, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // An empty result is a refusal, which the sender sees as std::nullopt.
        if (message != PEER_PLAIN)
            return std::nullopt;
        // With wparam 1 and lparam 2 this gives 500 + 1 + 2 = 503. The formula differs from
        // peer_answer, so a result also tells which process answered.
        return static_cast<LRESULT>(500 + wparam) + lparam;
    }
    bool posted_message(HWND window, UINT message, WPARAM, LPARAM) override
    {
        posted.push_back({window, message});
        return true;
    }
    void foreground_requested(HWND window, bool bring_owned) override { raised.push_back({window, bring_owned}); }

    // Both lists grow in order of arrival and are not cleared between steps, so a test that checks
    // a size counts everything since its start.
    std::vector<std::pair<HWND, UINT>> posted;
    std::vector<std::pair<HWND, bool>> raised;
};

// Each test gets a fresh folder with a station of this process in it. Peers started later run
// their stations in the same folder, which is where the processes find each other.
class StationProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        station = Station::start(handler, folder.path());
        ASSERT_NE(station, nullptr);
    }

    std::unique_ptr<PeerProcess> start_peer()
    {
        auto peer = std::make_unique<PeerProcess>(folder.path());
        EXPECT_TRUE(peer->started());
        return peer;
    }

    bool socket_file_exists(pid_t pid)
    {
        struct stat info;
        // Only the name is checked: the file of a killed process still counts as existing until
        // somebody removes it.
        return ::lstat(folder.file(std::to_string(pid) + ".sock").c_str(), &info) == 0;
    }

    // A raw connection to a peer, for frames no station would send.
    int connect_raw(pid_t pid) { return connect_unix_socket(folder.file(std::to_string(pid) + ".sock")); }

    // The order of these members matters. They are destroyed in reverse, so the station goes
    // first, while its handler and the folder with its socket still exist.
    TempFolder folder;
    RecordingHandler handler;
    std::unique_ptr<Station> station;
};

// What comes back on a connection: the bytes until the peer closes it, or
// "still open" when it neither answers nor closes in the safety limit.
struct Answer {
    // Stays false when the wait runs out, which keeps a silent open connection apart from one
    // closed without an answer.
    bool closed = false;
    std::vector<std::uint8_t> bytes;
};

Answer read_until_closed(int fd)
{
    Answer answer;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 20 seconds apply to each wait for more bytes, not to the whole answer. Bytes that
        // came before a time-out are still returned.
        if (::poll(&ready, 1, 20000) <= 0)
            return answer;
        std::uint8_t bytes[256];
        ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
        // An error such as a connection reset counts as closed too: the peer may drop a connection
        // before it has read everything sent to it.
        if (got <= 0) {
            answer.closed = true;
            return answer;
        }
        answer.bytes.insert(answer.bytes.end(), bytes, bytes + got);
    }
}

std::vector<std::uint8_t> encoded(const StationFrame& frame)
{
    // The buffer starts at the largest frame size and is then cut to the length the encoder
    // returns, so size() is exactly what goes on the wire.
    std::vector<std::uint8_t> bytes(STATION_MAX_FRAME_SIZE);
    bytes.resize(encode_station_frame(frame, bytes.data(), bytes.size()));
    return bytes;
}

StationFrame find_frame(const std::u16string& class_name)
{
    StationFrame frame;
    frame.kind = StationFrameKind::find;
    frame.has_class_name = true;
    frame.class_name = class_name;
    return frame;
}

// Connections that stay open, as a careless or hostile client leaves them.
class HeldConnections {
public:
    // Closing here also covers a test that leaves early through a failed ASSERT.
    ~HeldConnections()
    {
        for (int fd : fds)
            ::close(fd);
    }
    // True once the other side has closed every one (each read ends), false
    // if some stay open past the safety limit.
    bool all_closed_by_peer()
    {
        // One deadline covers all connections together, however many are still open.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<bool> closed(fds.size(), false);
        for (std::size_t open = fds.size(); open > 0;) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            // The list is rebuilt each round without the closed ones. An ended connection stays
            // readable for good, so keeping it would make poll return at once every time and turn
            // the loop into a busy one.
            std::vector<pollfd> waiting;
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (!closed[i])
                    waiting.push_back({fds[i], POLLIN, static_cast<short>(i)});
            // The short wait brings the loop back to the deadline check even when nothing happens
            // on any connection.
            if (::poll(waiting.data(), waiting.size(), 100) <= 0)
                continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (closed[i])
                    continue;
                std::uint8_t bytes[64];
                // Every open connection is tried, not just those poll reported, so the read must
                // not block: a quiet one gives EAGAIN and stays open. Received bytes are dropped,
                // because an answer does not mean the connection has ended.
                ssize_t got = ::recv(fds[i], bytes, sizeof bytes, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN)) {
                    closed[i] = true;
                    --open;
                }
            }
        }
        return true;
    }
    // Filled by the test; a descriptor put here is closed by the destructor and must not be closed
    // elsewhere.
    std::vector<int> fds;
};

// A stopped process stays stopped only for the test that stopped it.
class StoppedProcess {
public:
    // SIGSTOP cannot be caught or ignored. The process runs no code from here on, but its
    // listening socket stays and the kernel can still queue connections on it.
    explicit StoppedProcess(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~StoppedProcess() { go_on(); }
    void go_on()
    {
        // The destructor calls this again after an explicit go_on, and the -1 set below makes that
        // second call do nothing. Without the test for > 0, kill(-1, SIGCONT) would signal every
        // process this user may signal.
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

TEST_F(StationProcesses, IdleConnectionsNeitherShutOthersOutNorStayOpen)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);

    HeldConnections idle;
    // These connections send nothing at all, so the peer can end them only by its own time limit
    // or its limit on open connections.
    for (int i = 0; i < 100; ++i) {
        int fd = connect_raw(peer->pid());
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.fds.push_back(fd);
    }
    // Half a frame that is never finished, and a whole one followed by silence.
    std::vector<std::uint8_t> frame = encoded(find_frame(u"Kelmo_"));
    HeldConnections slow;
    // The whole frame is a valid request and may be answered before the silence begins;
    // all_closed_by_peer reads past such an answer and waits for the end.
    for (std::size_t sent : {frame.size() / 2, frame.size()}) {
        int fd = connect_raw(peer->pid());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, frame.data(), sent, MSG_NOSIGNAL), static_cast<ssize_t>(sent));
        slow.fds.push_back(fd);
    }

    // Room is kept for a newcomer while all of them are open.
    EXPECT_EQ(station->send_message(window, PEER_PLAIN, 5, 6, 5000), peer_answer(window, PEER_PLAIN, 5, 6));
    EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelmo"), window);
    EXPECT_TRUE(idle.all_closed_by_peer());
    EXPECT_TRUE(slow.all_closed_by_peer());
    // Asked again after the clean-up: closing the idle connections must not have harmed the peer
    // or what this station uses to reach it.
    EXPECT_EQ(station->first_child(window), child);
    EXPECT_EQ(station->send_message(window, PEER_PLAIN, 7, 8, 5000), peer_answer(window, PEER_PLAIN, 7, 8));
}

TEST_F(StationProcesses, AStoppedInstanceIsFoundAtOnceAndComesForwardWhenItGoesOn)
{
    auto running = start_peer();
    HWND viewer, viewer_child;
    running->publish("Zentor_", "doc", viewer, viewer_child);
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);
    // A socket that takes connections and never answers any of them.
    int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name has the same "number.sock" form as a real station's socket, so a search through the
    // folder comes across it.
    std::string silent_path = folder.file("4000002.sock");
    std::strncpy(address.sun_path, silent_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nobody calls accept, yet connecting succeeds while the queue has room. A caller therefore
    // gets a connection on which no reply ever comes.
    ASSERT_EQ(::listen(silent, 4), 0);
    StoppedProcess stopped(peer->pid());
    // Another window is put in front first. The check of get_foreground further down then shows
    // that the stopped instance really replaced it.
    EXPECT_TRUE(station->set_foreground(viewer, false));
    EXPECT_EQ(running->expect("raise"), handle_hex(viewer) + " 0");

    // What a second start does, with the first one stopped (Ctrl+Z).
    auto began = std::chrono::steady_clock::now();
    HWND found = station->find_window(u"Kelmo_", u"Kelmo");
    // The handle carries the flag in bit 0, while get_foreground below must report the plain
    // window. The second argument comes out at the peer as the 1 in "raise W 1".
    bool raised = station->set_foreground(window_handle_from_value(window_handle_value(window) | 1), true);
    auto spent = std::chrono::steady_clock::now() - began;
    // The peer cannot run at this point, so neither this result nor the front window and first
    // child below can depend on a reply from it.
    EXPECT_EQ(found, window);
    EXPECT_TRUE(raised);
    // Reported, not asserted: a peer that answers nothing must not be waited on,
    // which the find above shows by finding the stopped instance at all.
    RecordProperty("find_and_raise_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(spent).count()));
    EXPECT_EQ(station->get_foreground(), window);
    EXPECT_EQ(station->first_child(window), child);
    EXPECT_EQ(station->find_window(u"Zentor_", nullptr), viewer);
    // The searches above met this socket and got no answer, but it still takes connections. Only a
    // socket that nobody listens on may be removed, as DeadProcessIsIgnoredAndItsSocketRemoved
    // checks.
    EXPECT_TRUE(socket_file_exists(4000002)) << "a live socket is no stale one";

    // Once it goes on, it handles what was left for it.
    stopped.go_on();
    // The request was made while the peer was stopped, so it must have been kept until now with
    // its bring_owned value of true.
    EXPECT_EQ(peer->expect("raise"), handle_hex(window) + " 1");
    peer->command("front");
    EXPECT_EQ(handle_of_hex(peer->expect("front")), window);
    ::close(silent);
}

TEST_F(StationProcesses, AnotherProcessWindowIsFoundByClassTitleOrBoth)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);
    HWND other, other_child;
    peer->publish("Zentor_", "notes.txt", other, other_child);
    EXPECT_EQ(window_handle_process(window), peer->pid());

    EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelmo"), window);
    // nullptr leaves that part out of the comparison, so class or title alone is enough.
    EXPECT_EQ(station->find_window(u"Kelmo_", nullptr), window);
    EXPECT_EQ(station->find_window(nullptr, u"Kelmo"), window);
    EXPECT_EQ(station->find_window(u"Zentor_", nullptr), other);
    // Matching is exact: a prefix, another letter case and an empty title all fail. An empty title
    // is a text to compare with, not the same as nullptr.
    EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelm"), nullptr);
    EXPECT_EQ(station->find_window(u"kelmo_", u"Kelmo"), nullptr);
    EXPECT_EQ(station->find_window(u"Kelmo_", u""), nullptr);
    EXPECT_EQ(station->find_window(u"Marvik_", nullptr), nullptr);

    // Our own windows are searched first, and the peer finds them too.
    HWND ours = allocate_window_handle();
    station->publish(ours, u"Kelmo_", u"Kelmo");
    EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelmo"), ours);
    peer->command("find Kelmo_ Kelmo");
    // The same search has a different result on each side: this process got ours above, the peer
    // gets its own window, since each looks through its own windows first.
    EXPECT_EQ(handle_of_hex(peer->expect("found", station.get())), window);
    station->set_title(ours, u"Other");
    peer->command("find * Other");
    // The new title is seen from the other process without publishing the window again.
    EXPECT_EQ(handle_of_hex(peer->expect("found", station.get())), ours);
    station->withdraw(ours);
    peer->command("find * Other");
    // A withdrawn window is gone for others at once, although the process that owned it is still
    // running.
    EXPECT_EQ(handle_of_hex(peer->expect("found", station.get())), nullptr);
}

TEST_F(StationProcesses, SingleInstanceHandOverBringsTheRunningOneForward)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);

    // What a second start does: find the first one, raise it with owned windows.
    HWND running = station->find_window(u"Kelmo_", u"Kelmo");
    ASSERT_EQ(running, window);
    HWND with_owned = window_handle_from_value(window_handle_value(running) | 1);
    EXPECT_TRUE(station->set_foreground(with_owned, true));
    // The handler gets the window without the flag that was set in with_owned.
    EXPECT_EQ(peer->expect("raise"), handle_hex(window) + " 1");
    EXPECT_EQ(station->get_foreground(), window);
    peer->command("front");
    EXPECT_EQ(handle_of_hex(peer->expect("front")), window);
}

TEST_F(StationProcesses, ViewerInFrontIsAskedThroughItsFirstChild)
{
    auto peer = start_peer();
    HWND viewer, viewer_child;
    peer->publish("Zentor_", "doc", viewer, viewer_child);
    HWND main_window = allocate_window_handle();
    station->publish(main_window, u"Kelmo_", u"Kelmo");

    EXPECT_TRUE(station->set_foreground(viewer, false));
    EXPECT_EQ(peer->expect("raise"), handle_hex(viewer) + " 0");
    HWND found = station->find_window(u"Zentor_", nullptr);
    ASSERT_EQ(found, viewer);
    // This is the order a caller follows: find the viewer, make sure it is in front, take its
    // first child and send the commands there.
    EXPECT_EQ(station->get_foreground(), found);
    HWND first = station->first_child(found);
    ASSERT_EQ(first, viewer_child);
    // The child was named only as an argument when its parent was published, yet it takes messages
    // itself. With h for the low 16 bits of its handle, WM_COPY (769) gives h * 7 + 769000;
    // WM_COMMAND (273) with wparam 2002 gives h * 7 + 273000 + 20020.
    EXPECT_EQ(station->send_message(first, WM_COPY, 0, 0, 5000), peer_answer(first, WM_COPY, 0, 0));
    EXPECT_EQ(station->send_message(first, WM_COMMAND, 2002, 0, 5000), peer_answer(first, WM_COMMAND, 2002, 0));
    // The paste to our own window is posted and handled by us.
    EXPECT_TRUE(station->post_message(main_window, WM_PASTE, 0, 0));
    // Nothing runs between the post and this check, so a post to a window of this process must
    // reach the handler before post_message returns.
    ASSERT_EQ(handler.posted.size(), 1u);
    EXPECT_EQ(handler.posted[0], std::make_pair(main_window, WM_PASTE));

    // Once our window is in front again, the viewer is no longer.
    station->note_foreground(main_window);
    EXPECT_EQ(station->get_foreground(), main_window);
    station->withdraw(main_window);
    // Withdrawing the front window leaves no front window; the viewer that was in front before
    // does not come back.
    EXPECT_EQ(station->get_foreground(), nullptr);
}

TEST_F(StationProcesses, PostsArriveAndRefusalsOrUnknownWindowsFailOnlyThatRequest)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Marvik_", "x", window, child);

    EXPECT_TRUE(station->post_message(window, 0x0400, 7, -9));
    // 0x0400 is printed as 1024, and the negative lparam must cross the process border with its
    // sign.
    EXPECT_EQ(peer->expect("posted"), handle_hex(window) + " 1024 7 -9");

    EXPECT_EQ(station->send_message(window, PEER_REFUSE, 0, 0, 5000), std::nullopt);
    HWND flagged = window_handle_from_value(window_handle_value(window) | 1);
    // Sending refuses a handle with the flag set, unlike set_foreground, which accepts one.
    EXPECT_EQ(station->send_message(flagged, PEER_PLAIN, 0, 0, 5000), std::nullopt);
    // Adding 2000 keeps the value even, so the handle carries no flag and has to fail for being
    // unknown.
    HWND unpublished = window_handle_from_value(window_handle_value(window) + 2000);
    EXPECT_EQ(station->first_child(unpublished), nullptr);
    EXPECT_FALSE(station->set_foreground(unpublished, false));
    EXPECT_EQ(station->first_child(nullptr), nullptr);
    EXPECT_EQ(station->send_message(nullptr, PEER_PLAIN, 0, 0, 5000), std::nullopt);

    // The peer lives on and answers.
    EXPECT_EQ(station->send_message(window, 0x0400, 1, 2, 5000), peer_answer(window, 0x0400, 1, 2));
    EXPECT_EQ(station->first_child(window), child);
}

TEST_F(StationProcesses, DeadProcessIsIgnoredAndItsSocketRemoved)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Zentor_", "doc", window, child);
    EXPECT_TRUE(station->set_foreground(window, false));
    pid_t pid = peer->pid();
    peer->kill_hard();
    // The killed process had no chance to clean up, so its socket file is still there. This makes
    // sure that the removal checked below is the work of this station.
    ASSERT_TRUE(socket_file_exists(pid));

    // The record still names the dead peer's window. This first call after the kill must notice
    // that, report no front window and remove the socket.
    EXPECT_EQ(station->get_foreground(), nullptr);
    EXPECT_FALSE(socket_file_exists(pid));
    EXPECT_EQ(station->find_window(u"Zentor_", nullptr), nullptr);
    EXPECT_EQ(station->send_message(window, PEER_PLAIN, 0, 0, 5000), std::nullopt);
    EXPECT_FALSE(station->post_message(window, PEER_PLAIN, 0, 0));

    // A left-over socket nobody listens on, found while searching.
    std::string stale = folder.file("4000001.sock");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    // Bound but never put to listen and then closed, the file refuses every connection. That is
    // what sets it apart from a live peer that is merely silent.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    EXPECT_EQ(station->find_window(u"Zentor_", nullptr), nullptr);
    EXPECT_FALSE(socket_file_exists(4000001));
}

TEST_F(StationProcesses, MalformedFramesEndOnlyTheirConnection)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);
    std::uint64_t value = window_handle_value(window);

    StationFrame reply;
    reply.kind = StationFrameKind::reply;
    StationFrame foreign_window;
    foreign_window.kind = StationFrameKind::send;
    // The handle is well formed but belongs to this process, so the peer has no window for it.
    foreign_window.window = window_handle_value(allocate_window_handle());  // ours, not the peer's
    StationFrame unknown_child;
    unknown_child.kind = StationFrameKind::first_child;
    unknown_child.window = value + 2000;
    StationFrame flagged_front;
    flagged_front.kind = StationFrameKind::foreground;
    // set_foreground takes a flagged handle from its caller, but a frame carrying one ends the
    // connection, so the flag has to come off before the request is sent.
    flagged_front.window = value | 1;
    std::vector<std::uint8_t> bad_version = encoded(find_frame(u"Kelmo_"));
    // The frame is otherwise a valid search, so the version is the only thing that can get it
    // refused.
    bad_version[2] = 7;
    std::vector<std::uint8_t> nul_in_class = encoded(find_frame(u"Ke"));
    // Each letter of "Ke" has one non-zero byte in UTF-16, so clearing a single byte turns a whole
    // character into NUL while all lengths in the frame stay right.
    nul_in_class[STATION_HEADER_SIZE + 4] = 0;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"garbage", {0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 0}},
        {"other protocol version", bad_version},
        {"a body longer than any frame", {0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"a NUL in the class", nul_in_class},
        {"a reply nobody asked for", encoded(reply)},
        {"a window of another process", encoded(foreign_window)},
        {"an unknown window", encoded(unknown_child)},
        {"a flagged handle", encoded(flagged_front)},
    };
    for (const Case& c : cases) {
        // Each case has its own connection, since the peer is expected to end it.
        int fd = connect_raw(peer->pid());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        Answer answer = read_until_closed(fd);
        ::close(fd);
        EXPECT_TRUE(answer.closed) << c.what;
        // The peer closes without sending anything, not even an error reply.
        EXPECT_TRUE(answer.bytes.empty()) << c.what;
        // This station's own requests must still be answered after each bad frame; a peer that
        // crashed or stopped serving would show up here with the name of the case.
        EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelmo"), window) << "after " << c.what;
    }

    // A good request after a good one on the same connection is still served.
    int fd = connect_raw(peer->pid());
    std::vector<std::uint8_t> two = encoded(find_frame(u"Kelmo_"));
    // Both frames go out in one send, so the peer may read them together and has to find the
    // border between them itself.
    two.insert(two.end(), two.begin(), two.end());
    // The shutdown that follows ends only the sending direction: replies still come back, and the
    // peer sees the end of input and closes, which lets read_until_closed finish.
    ASSERT_EQ(::send(fd, two.data(), two.size(), MSG_NOSIGNAL), static_cast<ssize_t>(two.size()));
    ::shutdown(fd, SHUT_WR);
    Answer answer = read_until_closed(fd);
    ::close(fd);
    // Each answer is a header plus 8 bytes of body. Had the peer dropped the second request, only
    // half of this would arrive.
    EXPECT_EQ(answer.bytes.size(), 2 * (STATION_HEADER_SIZE + 8));
}

TEST_F(StationProcesses, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Kelmo_", "Kelmo", window, child);

    // Our folder is closed to others; a link in an open folder lets the other
    // user reach the socket, so that the check of the peer is what refuses it.
    TempFolder open_folder;
    // Other users may enter this folder but not write to it; TempFolder's own mode would stop them
    // before they reached the socket.
    ASSERT_EQ(::chmod(open_folder.path().c_str(), 0755), 0);
    std::string link = open_folder.file("s");
    // A hard link is a second name for the same socket, so connecting through it reaches the
    // peer's listener. It needs both folders on one file system.
    ASSERT_EQ(::link(folder.file(std::to_string(peer->pid()) + ".sock").c_str(), link.c_str()), 0);
    // Connecting to a socket file needs write permission on it. The mode belongs to the file, not
    // to the name, so the peer's own name for it changes too.
    ASSERT_EQ(::chmod(link.c_str(), 0777), 0);
    std::vector<std::uint8_t> request = encoded(find_frame(u"Kelmo_"));

    // Exit code: 0 refused, 1 answered, 2 could not even connect.
    auto ask_as = [&](uid_t uid) {
        pid_t child_pid = ::fork();
        if (child_pid == 0) {
            // The group is changed first, because after setuid has given up root the process may
            // no longer change it.
            if (::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(3);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, link.c_str(), sizeof address.sun_path - 1);
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(2);
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            // An answered connection stays open for more requests: the first
            // read tells answered from closed.
            pollfd ready{fd, POLLIN, 0};
            std::uint8_t byte;
            // Code 4 means neither an answer nor a close came in time, so a peer that just hangs
            // does not pass for one that refuses.
            if (::poll(&ready, 1, 20000) <= 0)
                ::_exit(4);
            ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child_pid, &status, 0);
        // A child ended by a signal gives -1, which matches none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The test runs as root here, so uid 0 is the peer's own user. This run shows that link, modes
    // and request work, which leaves the user as the only reason for the refusal below.
    EXPECT_EQ(ask_as(0), 1) << "our own user is answered through the same link";
    EXPECT_EQ(ask_as(65534), 0);
    EXPECT_EQ(station->find_window(u"Kelmo_", u"Kelmo"), window);
}

TEST_F(StationProcesses, SendsBackIntoAWaitingSenderDoNotDeadlock)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Zentor_", "doc", window, child);
    // PEER_RELAY makes the peer send PEER_PLAIN (1, 2) to this window. Our handler gives 500 + 1 +
    // 2 = 503 and the peer adds 1, so 504 comes back. This works only if send_message serves
    // incoming requests while it waits; otherwise the peer's inner send runs out and it answers
    // -1.
    HWND ours = allocate_window_handle();
    station->publish(ours, u"Kelmo_", u"Kelmo");

    // The peer's handler sends to us while we wait for its answer.
    EXPECT_EQ(station->send_message(window, PEER_RELAY, reinterpret_cast<WPARAM>(ours), 0, 5000), 500 + 1 + 2 + 1);
}

TEST_F(StationProcesses, TwoProcessesSendingToEachOtherAtOnceBothFinish)
{
    auto first = start_peer();
    auto second = start_peer();
    HWND a, a_child, b, b_child;
    first->publish("A_", "a", a, a_child);
    second->publish("B_", "b", b, b_child);

    // first asks b, whose process must ask a in turn, while first is still waiting; second does
    // the same the other way round. The target is written in hex, but wparam in decimal, because
    // the peer reads only the target as hex. The outer limit of 10000 ms is longer than the
    // relay's 5000, so a stuck inner send shows as "result -1" and not as "result none".
    first->command("send " + handle_hex(b) + " " + std::to_string(PEER_RELAY) + " " +
                   std::to_string(reinterpret_cast<std::uintptr_t>(a)) + " 0 10000");
    second->command("send " + handle_hex(a) + " " + std::to_string(PEER_RELAY) + " " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(b)) + " 0 10000");
    // The inner answer comes from a, in the process that started the send: (low 16 bits of a) * 7
    // + 32772000 + 10 + 2, and the relay adds 1.
    EXPECT_EQ(first->expect("result"), std::to_string(peer_answer(a, PEER_PLAIN, 1, 2) + 1));
    EXPECT_EQ(second->expect("result"), std::to_string(peer_answer(b, PEER_PLAIN, 1, 2) + 1));
}

TEST_F(StationProcesses, SendToAStuckWindowTimesOutAndThePeerRecovers)
{
    auto peer = start_peer();
    HWND window, child;
    peer->publish("Zentor_", "doc", window, child);

    // The handler does not return until it reads "release", so the 100 ms limit is all that can
    // end this call.
    EXPECT_EQ(station->send_message(window, PEER_BLOCK, 0, 0, 100), std::nullopt);
    // Its late answer goes to a closed connection; it must survive that.
    EXPECT_EQ(peer->expect("blocked"), "");
    // This line is read by the blocked handler itself, not by the peer's command loop, which runs
    // again only after the handler returns.
    peer->command("release");
    EXPECT_EQ(station->send_message(window, PEER_PLAIN, 3, 4, 5000), peer_answer(window, PEER_PLAIN, 3, 4));
}

TEST_F(StationProcesses, StationStartsOnlyInAPrivateFolder)
{
    TempFolder open_folder;
    ASSERT_EQ(::chmod(open_folder.path().c_str(), 0755), 0);
    // Others can read and enter this folder. That is enough for a refusal, even though they cannot
    // write there.
    EXPECT_EQ(Station::start(handler, open_folder.path()), nullptr);

    // Stopping removes our socket, so nobody mistakes us for a live peer.
    std::string own = folder.file(std::to_string(::getpid()) + ".sock");
    struct stat info;
    // Finding the socket while the station runs proves the name is right, so its absence after
    // reset means it was removed.
    EXPECT_EQ(::lstat(own.c_str(), &info), 0);
    station.reset();
    EXPECT_NE(::lstat(own.c_str(), &info), 0);
}

}  // namespace
