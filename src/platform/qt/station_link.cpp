// The link between this process's windows and the user's station: our
// top-level windows are published, other processes' requests reach our
// procedures and queue, and window functions reach other processes' windows.
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "platform/qt/remote_link.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/station/station.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Carries window traffic between this process and the station in both directions. One Link object
// is both the handler the station calls for incoming requests and the RemoteWindows hook the
// window functions call for windows of other processes. join_station starts the station, lets Qt's
// event loop watch its descriptor, then sets the hook and publishes the windows that already
// exist. leave_station clears the hook before it destroys the Link. Messages in either direction
// pass the same filter.
constexpr int SEND_TIMEOUT_MS = 2000;

// Messages another process may send or post to us: those whose parameters
// are plain numbers. Private messages below WM_APP may carry pointers (the
// program's own and the controls' do), so they stay within the process.
bool is_plain_message(UINT message)
{
    // WM_SETTEXT and WM_GETTEXT fall to the default and are refused, because their LPARAM is an
    // address that means nothing in another process.
    switch (message) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR: return true;
    default: return message >= 0x8000 && message <= 0xBFFF;  // WM_APP range
    }
}

class Link : public StationHandler, public RemoteWindows {
public:
    std::unique_ptr<Station> station;
    // Declared after the station so that it is destroyed first: its callback holds a plain pointer
    // to the station and watches the station's descriptor.
    std::unique_ptr<QSocketNotifier> notifier;

    std::optional<LRESULT> sent_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (find_window(window) == nullptr || !is_plain_message(message))
            return std::nullopt;
        // Runs the procedure at once. An answer of 0 is still an answer; only an empty optional
        // means the request was refused.
        return call_procedure(window, message, wparam, lparam);
    }

    bool posted_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (find_window(window) == nullptr || !is_plain_message(message))
            return false;
        // Goes through our own queue, so the procedure runs later, from the message loop.
        return PostMessageW(window, message, wparam, lparam) != FALSE;
    }

    void foreground_requested(HWND window, bool bring_owned) override
    {
        if (find_window(window) != nullptr)
            bring_forward(window, bring_owned);
    }

    HWND find(const WCHAR* class_name, const WCHAR* title) override
    {
        // Null and empty text both mean "any"; the station is given null for both.
        auto any = [](const WCHAR* text) { return text == nullptr || text[0] == 0 ? nullptr : text; };
        return station->find_window(any(class_name), any(title));
    }

    bool send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override
    {
        if (!is_plain_message(message))
            return false;
        // On a refusal or when no answer comes, *result keeps its old value and the caller gets
        // false.
        std::optional<LRESULT> answer = station->send_message(window, message, wparam, lparam, SEND_TIMEOUT_MS);
        if (answer && result != nullptr)
            *result = *answer;
        return answer.has_value();
    }

    bool post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        return is_plain_message(message) && station->post_message(window, message, wparam, lparam);
    }

    bool set_foreground(HWND window) override
    {
        // The handle may carry a flag. The station gets the bare handle, and the flag as a
        // separate argument: it was set if the two values differ.
        HWND plain = window_handle_without_flag(window);
        // One of our own windows is only noted at the station here; this call does not raise it.
        if (window_handle_process(plain) == getpid()) {
            station->note_foreground(plain);
            return true;
        }
        return station->set_foreground(plain, plain != window);
    }

    HWND foreground() override { return station->get_foreground(); }

    HWND first_child(HWND window) override { return station->first_child(window); }

    void published_changed(HWND handle) override
    {
        Window* window = find_window(handle);
        if (window == nullptr || window->is_child())
            return;
        // Only the first child is part of the record, so a second or third child needs no new
        // publishing.
        station->publish(handle, window->window_class->name.c_str(), window->text.c_str(),
                         window->children.empty() ? nullptr : window->children.front());
    }

    void withdrawn(HWND handle) override { station->withdraw(handle); }
};

std::unique_ptr<Link>& link()
{
    static std::unique_ptr<Link> instance;
    return instance;
}

}  // namespace

bool join_station()
{
    if (link() != nullptr)
        return true;
    // Kept local until the start succeeds. After a failure link() stays null, so a later call can
    // try again.
    auto joined = std::make_unique<Link>();
    const std::string folder = station_folder_path();
    joined->station = Station::start(*joined, folder);
    if (joined->station == nullptr) {
        // The process still works on its own, but a second start will not
        // find it: the user must hear why.
        if (folder.empty())
            std::fprintf(stderr,
                         "%s: no private runtime folder (XDG_RUNTIME_DIR is not yours alone, and the "
                         "cache folder is not usable): running without the station\n",
                         program_invocation_short_name);
        else
            std::fprintf(stderr, "%s: %s: cannot use it for the station: running without it\n",
                         program_invocation_short_name, folder.c_str());
        return false;
    }
    Station* station = joined->station.get();
    joined->notifier = std::make_unique<QSocketNotifier>(station->event_fd(), QSocketNotifier::Read);
    QObject::connect(joined->notifier.get(), &QSocketNotifier::activated, [station] { station->process_incoming(); });
    // Moving the pointer leaves the Link at the same address, so the reference given to
    // Station::start stays valid.
    link() = std::move(joined);
    // The hook comes first: windows created from now on publish themselves, and the loop covers
    // those created earlier.
    set_remote_windows(link().get());
    for (HWND handle : top_level_windows())
        link()->published_changed(handle);
    return true;
}

void leave_station()
{
    // Window functions test the hook for null, so it must go before the object it points to.
    set_remote_windows(nullptr);
    link().reset();
}

}  // namespace platform_qt
