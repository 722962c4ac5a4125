// The platform's hot paths against bare Qt (and, across processes, with the
// station underneath), interleaved, reporting medians and our/their ratios:
// - showing a full 65,535-unit page in the multi-line edit control
//   (WM_SETTEXT of "", WM_SETTEXT of the page, EM_SETSEL, EM_SCROLLCARET,
//   then the loop runs until idle, which lays out and paints);
// - a message round trip through the queue (post, get, dispatch);
// - SendMessageW to a window of another process.
// Run on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/testing.h"
#include "platform/user/windows.h"

namespace {

// Lies above the WM_USER to 0x7FFF range that quiet_procedure answers with 0, so an echo request
// never gets lost among the messages swallowed there.
constexpr UINT kEcho = 0x8003;

// Repeats a 73-unit entry until the text is long enough, then trims it: 898 copies make 65,554
// units, and resize cuts the last 19, which lands inside a line and not between a CR and its LF.
std::u16string make_page()
{
    std::u16string page;
    while (page.size() < 65535)
        page += u"headword\r\nan entry text long enough to be wrapped on the small screen\r\n\r\n";
    page.resize(65535);
    return page;
}

// Answers the benchmark messages with as little work as possible, so that the timings show the
// delivery and not the handler. The echo adds one to let the sender tell a real answer from a
// default 0.
LRESULT quiet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kEcho)
        return static_cast<LRESULT>(wparam + 1);
    if (message >= WM_USER && message < 0x8000)
        return 0;
    return DefWindowProcW(window, message, wparam, lparam);
}

// Registers the class on the first call in each process, since the peer is a process of its own.
// The class name and the title are what main searches for to find the peer.
HWND make_frame(LPCWSTR title)
{
    static bool registered = [] {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = quiet_procedure;
        window_class.lpszClassName = u"BenchFrame";
        return RegisterClassW(&window_class) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"BenchFrame", title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// main fills these before any benchmark runs. peer stays null when the other process does not show
// its window in time, and CrossProcessSend_Ours is then not registered.
HWND frame = nullptr;
HWND view = nullptr;
HWND peer = nullptr;
QPlainTextEdit* bare_view = nullptr;

void ShowPage_Ours(benchmark::State& state)
{
    static const std::u16string page = make_page();
    // For 65,535 units the selection runs from 65,335 to 65,415, close enough to the end that
    // showing the caret means scrolling through the page.
    const WPARAM start = page.size() - 200;
    for (auto _ : state) {
        SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
        SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
        SendMessageW(view, EM_SETSEL, start, start + 80);
        SendMessageW(view, EM_SCROLLCARET, 0, 0);
        platform_testing::run_until_idle();
    }
}

void ShowPage_BareQt(benchmark::State& state)
{
    // Qt's document counts a line break as one position, so CR LF becomes LF before positions are
    // taken from the length. The page shrinks to 62,843 characters, and the selection starts at
    // 62,693.
    static const QString page =
        QString::fromStdU16String(make_page()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const int start = static_cast<int>(page.size()) - 150;
    for (auto _ : state) {
        bare_view->setPlainText(QString());
        bare_view->setPlainText(page);
        QTextCursor cursor(bare_view->document());
        cursor.setPosition(start);
        // KeepAnchor leaves the anchor at start and moves only the position, which makes a
        // selection of 60 characters.
        cursor.setPosition(start + 60, QTextCursor::KeepAnchor);
        bare_view->setTextCursor(cursor);
        bare_view->ensureCursorVisible();
        QCoreApplication::processEvents();
    }
}

void MessageRoundTrip_Ours(benchmark::State& state)
{
    MSG message{};
    for (auto _ : state) {
        // The message must be posted first, because GetMessageW blocks on an empty queue. WM_USER
        // + 1 falls in the range that quiet_procedure answers at once.
        PostMessageW(frame, WM_USER + 1, 1, 2);
        GetMessageW(&message, nullptr, 0, 0);
        DispatchMessageW(&message);
    }
}

// The Qt counterpart of quiet_procedure: it accepts each event without passing it to QObject, and
// DoNotOptimize keeps the read of the type from being dropped.
class Receiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        benchmark::DoNotOptimize(event->type());
        return true;
    }
};

void MessageRoundTrip_QtPostedEvent(benchmark::State& state)
{
    static Receiver receiver;
    for (auto _ : state) {
        // postEvent takes ownership and Qt deletes the event after delivery, so each iteration
        // needs a new one from the heap.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents();
    }
}

void CrossProcessSend_Ours(benchmark::State& state)
{
    WPARAM value = 0;
    for (auto _ : state) {
        LRESULT result = SendMessageW(peer, kEcho, value, 0);
        // The value changes with each call, so an answer left over from the call before would fail
        // the check as well.
        if (result != static_cast<LRESULT>(value + 1)) {
            state.SkipWithError("no answer from the peer");
            break;
        }
        ++value;
    }
}

// Pairs of (ours, theirs) whose median ratio is printed at the end.
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"ShowPage_Ours", "ShowPage_BareQt"},
    {"MessageRoundTrip_Ours", "MessageRoundTrip_QtPostedEvent"},
};

// Prints as the console reporter does and keeps the median of each benchmark for the ratios. The
// times are in each benchmark's own unit, so both sides of a pair in kPairs must be registered
// with the same unit.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// The body of the child process started with --peer. Its loop must keep running, since the
// parent's SendMessageW calls are answered from it.
int run_peer()
{
    HWND window = make_frame(u"Bench peer");
    std::printf("%p\n", static_cast<void*>(window));
    std::fflush(stdout);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0))
        DispatchMessageW(&message);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a value the user has set. This has to precede start_platform, and
    // the peer inherits the setting through fork and exec.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool is_peer = argc > 1 && std::strcmp(argv[1], "--peer") == 0;
    start_platform(argc, argv);
    if (is_peer)
        return run_peer();

    frame = make_frame(u"Bench");
    view = CreateWindowExW(0, u"EDIT", u"",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL |
                               ES_WANTRETURN,
                           0, 26, 240, 242, frame, nullptr, nullptr, nullptr);
    // Same size as the EDIT control and with a scroll bar that always shows, so both views wrap
    // and paint a similar area.
    bare_view = new QPlainTextEdit;
    bare_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bare_view->resize(240, 242);
    bare_view->show();

    pid_t child = fork();
    if (child == 0) {
        // Running the program anew gives the peer a platform of its own instead of a forked copy
        // of this one. If exec fails, _exit leaves without running the exit handlers copied from
        // the parent.
        execl("/proc/self/exe", argv[0], "--peer", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The peer needs time to start, so the search is repeated up to 500 times, with this process's
    // own loop running in between.
    for (int i = 0; i < 500 && peer == nullptr; ++i) {
        peer = FindWindowW(u"BenchFrame", u"Bench peer");
        if (peer == nullptr)
            platform_testing::run_for(10);
    }

    // The names given here must match the strings in kPairs, or the ratio is silently left out.
    benchmark::RegisterBenchmark("ShowPage_Ours", ShowPage_Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPage_BareQt", ShowPage_BareQt)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MessageRoundTrip_Ours", MessageRoundTrip_Ours);
    benchmark::RegisterBenchmark("MessageRoundTrip_QtPostedEvent", MessageRoundTrip_QtPostedEvent);
    if (peer != nullptr)
        benchmark::RegisterBenchmark("CrossProcessSend_Ours", CrossProcessSend_Ours)->Unit(benchmark::kMicrosecond);
    else
        std::fprintf(stderr, "peer process not found: no cross-process benchmark\n");

    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=10";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    // Placed right after the program name, so options from the command line come later and can
    // override them. Without repetitions there would be no median for RatioReporter to collect.
    arguments.insert(arguments.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data()});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio above 1 means ours is slower: 3 ms against 2 ms prints 1.5. A pair is skipped when a
    // filter on the command line left out either side.
    for (const auto& [ours, theirs] : kPairs)
        if (reporter.medians.count(ours) != 0 && reporter.medians.count(theirs) != 0 && reporter.medians[theirs] > 0)
            std::printf("ratio %s / %s (median): %.3g\n", ours.c_str(), theirs.c_str(),
                        reporter.medians[ours] / reporter.medians[theirs]);

    if (peer != nullptr)
        PostMessageW(peer, WM_CLOSE, 0, 0);
    // A failed fork gives -1, and kill with -1 would signal every process this user may signal.
    if (child > 0) {
        // waitpid with WNOHANG gives 0 while the child still runs, so this waits up to 100 times
        // 10 ms, about a second, for it to end by itself.
        for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
            usleep(10000);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    return 0;
}
