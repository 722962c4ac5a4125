// Cross-process round trips: our SendMessageW path through the station (a
// connection per request, framed, checked) against the floor, a bare
// 8-byte ping-pong on a socket pair that stays open. Both talk to the same
// child process, which serves both from one poll loop.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/station/station.h"

namespace {

// Serves on both sides: the child answers requests through its own instance, and the parent hands
// one to the station it sends from. The reply is wparam plus one, which lets the sender check that
// the answer belongs to its request.
class EchoHandler : public StationHandler {
public:
    std::optional<LRESULT> sent_message(HWND, UINT, WPARAM wparam, LPARAM) override
    {
        return static_cast<LRESULT>(wparam + 1);
    }
    bool posted_message(HWND, UINT, WPARAM, LPARAM) override { return true; }
    void foreground_requested(HWND, bool) override {}
};

struct Child {
    pid_t pid = -1;
    int control = -1;  // closed by us to end the child
    int ping = -1;     // the bare socket pair
    // Allocated in the child and sent over control once it is published.
    HWND window = nullptr;
};

// Set before the fork, so that the child's copy names the same folder and both stations meet
// there.
std::string folder;
Child child;
EchoHandler handler;
std::unique_ptr<Station> station;

// Runs the child until the parent closes its end of control. It leaves through _Exit so that the
// exit handlers and static destructors copied by fork do not run here.
[[noreturn]] void serve_in_child(int control, int ping)
{
    EchoHandler own;
    std::unique_ptr<Station> served = Station::start(own, folder);
    if (!served)
        std::_Exit(1);
    HWND window = allocate_window_handle();
    served->publish(window, u"Bench_", u"bench");
    // Sent only after publish, so the parent cannot look for the window before it is there.
    if (::write(control, &window, sizeof window) != sizeof window)
        std::_Exit(1);
    for (;;) {
        pollfd fds[3] = {{control, POLLIN, 0}, {ping, POLLIN, 0}, {served->event_fd(), POLLIN, 0}};
        // A poll broken off, for example by a signal, is simply tried again.
        if (::poll(fds, 3, -1) < 0)
            continue;
        // The parent never writes to control, so any event on it means that the other end is
        // closed.
        if (fds[0].revents != 0)
            std::_Exit(0);
        if (fds[1].revents != 0) {
            std::uint64_t value;
            if (::read(ping, &value, sizeof value) != sizeof value)
                std::_Exit(0);
            // The same answer as EchoHandler gives, so both paths do equal work and can be checked
            // alike.
            ++value;
            if (::write(ping, &value, sizeof value) != sizeof value)
                std::_Exit(0);
        }
        if (fds[2].revents != 0)
            served->process_incoming();
    }
}

// Forks before the parent starts its own station, so the child inherits none of that station's
// state. True means the child's window is published and both stations are running.
bool start_child()
{
    char pattern[] = "/tmp/kelmo-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    folder = pattern;
    int control[2];
    int ping[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, control) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, ping) != 0)
        return false;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(control[0]);
        ::close(ping[0]);
        // The parent's ends are closed first: while the child held a copy of control[0], it would
        // never see the hangup that ends its loop.
        serve_in_child(control[1], ping[1]);
    }
    ::close(control[1]);
    ::close(ping[1]);
    child.control = control[0];
    child.ping = ping[0];
    // Blocks until the child has published its window. If the child exits early, its end closes
    // and the read returns 0, which counts as a failure.
    if (::read(child.control, &child.window, sizeof child.window) != sizeof child.window)
        return false;
    station = Station::start(handler, folder);
    return station != nullptr;
}

// The order matters: closing control is what ends the child, so waitpid before it would hang, and
// the folder goes last, when neither station uses it any more.
void stop_child()
{
    station.reset();
    ::close(child.control);
    ::close(child.ping);
    ::waitpid(child.pid, nullptr, 0);
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        std::perror("rm");
}

// Runs one round trip per iteration and reports the median of single calls.
template <typename RoundTrip>
void measure(benchmark::State& state, RoundTrip round_trip)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::uint64_t counter = 0;
    for (auto _ : state) {
        // Only the call itself lies between the two clock readings; the check and the storing of
        // the sample stay outside.
        auto begin = std::chrono::steady_clock::now();
        bool ok = round_trip(counter);
        auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("round trip failed");
            break;
        }
        ++counter;
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    // Nothing was measured if the first call failed, and there is then no middle element to read.
    if (micros.empty())
        return;
    // Puts just the middle element in its sorted place, which is cheaper than a full sort. With 5
    // samples that is index 2, and with 4 it is also index 2, the upper of the two middle ones.
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}

void BM_StationSendMessage(benchmark::State& state)
{
    measure(state, [](std::uint64_t counter) {
        // An empty result means that no answer came, and it counts as a failed round trip just as
        // a wrong number does.
        std::optional<LRESULT> result = station->send_message(child.window, 0x0400, counter, 0, 1000);
        return result && *result == static_cast<LRESULT>(counter + 1);
    });
}

void BM_BareSocketPingPong(benchmark::State& state)
{
    measure(state, [](std::uint64_t counter) {
        std::uint64_t value = counter;
        // A short write or read counts as a failure; each message is exactly 8 bytes, with one
        // under way at a time.
        if (::write(child.ping, &value, sizeof value) != sizeof value ||
            ::read(child.ping, &value, sizeof value) != sizeof value)
            return false;
        return value == counter + 1;
    });
}

void BM_StationFindWindow(benchmark::State& state)
{
    // Both strings must match what serve_in_child publishes, and the counter plays no part, as
    // each search is the same.
    measure(state, [](std::uint64_t) { return station->find_window(u"Bench_", u"bench") == child.window; });
}

// These register during static initialization, before main; the functions run only later, when
// station and child are set.
BENCHMARK(BM_StationSendMessage);
BENCHMARK(BM_BareSocketPingPong);
BENCHMARK(BM_StationFindWindow);

}  // namespace

int main(int argc, char** argv)
{
    // Has to succeed before any benchmark runs, since they use station without checking it for
    // null.
    if (!start_child()) {
        std::fprintf(stderr, "could not start the serving child\n");
        return 1;
    }
    // Repeated and shuffled, so that ours and the floor share the machine's moods.
    std::vector<char*> args(argv, argv + argc);
    // Arrays and not literals, because the argument list holds pointers to writable char. They
    // must live until Initialize has read them.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only after the last benchmark, as this takes away the station and the sockets that they use.
    stop_child();
    return 0;
}
