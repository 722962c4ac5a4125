// The one thread's message queue. Posted messages wait here; when the queue
// is empty, GetMessageW waits in Qt's event loop, where input, socket and
// timer events turn into messages. Nested loops (dialogs, boxes, menus, the
// gesture recogniser) pump the same queue.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <deque>

#include "platform/qt/queue.h"
#include "platform/qt/remote_link.h"
#include "platform/qt/window_table.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Carries posted messages to window procedures in the order posted, and turns to Qt's events when
// none are waiting. GetMessageW takes from the front of the one shared queue for the program's own
// loop, and run_modal_loop does so for nested ones. SendMessageW goes around the queue and calls
// the procedure directly. run_modal_loop leaves WM_QUIT queued, so that the loops outside it end
// as well.
struct Queue {
    std::deque<MSG> messages;
    bool waiting = false;
    int since_pump = 0;
    // Above 0 while DispatchMessageW runs a procedure or GetMessageW waits. Doomed widgets are
    // deleted only at 0, so one whose handler is still on the stack of such a call stays.
    int loop_depth = 0;
};

Queue& queue()
{
    static Queue instance;
    return instance;
}

RemoteWindows*& remote()
{
    static RemoteWindows* instance = nullptr;
    return instance;
}

void push(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    queue().messages.push_back(MSG{handle, message, wparam, lparam, 0, {0, 0}});
    // A new message alone would not end Qt's wait; wakeUp makes processEvents return, so that the
    // caller looks at the queue again.
    if (queue().waiting) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }
}

}  // namespace

RemoteWindows* remote_windows()
{
    return remote();
}

void set_remote_windows(RemoteWindows* windows)
{
    remote() = windows;
}

void pump_desktop_events(bool wait)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    queue().waiting = wait;
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    queue().waiting = false;
}

bool quit_is_queued()
{
    for (const MSG& message : queue().messages)
        if (message.message == WM_QUIT)
            return true;
    return false;
}

bool dispatch_one_queued()
{
    auto& messages = queue().messages;
    if (messages.empty() || messages.front().message == WM_QUIT)
        return false;
    MSG message = messages.front();
    // Taken out before the dispatch, because the procedure may run a nested loop over the same
    // queue.
    messages.pop_front();
    DispatchMessageW(&message);
    return true;
}

void run_modal_loop(const std::function<bool()>& ended)
{
    // A WM_QUIT at any position ends the loop: with two messages ahead of it, all three stay for
    // the outer loop.
    while (!ended() && !quit_is_queued()) {
        if (!dispatch_one_queued())
            pump_desktop_events(true);
    }
}

}  // namespace platform_qt

using namespace platform_qt;

BOOL PostMessageW(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (handle == nullptr || find_window(handle) != nullptr) {
        push(handle, message, wparam, lparam);
        return TRUE;
    }
    if (remote() != nullptr)
        return remote()->post(handle, message, wparam, lparam) ? TRUE : FALSE;
    return FALSE;
}

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (find_window(handle) != nullptr)
        return call_procedure(handle, message, wparam, lparam);
    LRESULT result = 0;
    if (handle != nullptr && remote() != nullptr)
        remote()->send(handle, message, wparam, lparam, &result);
    return result;
}

BOOL GetMessageW(LPMSG message, HWND, UINT, UINT)
{
    if (message == nullptr)
        return -1;
    Queue& q = queue();
    for (;;) {
        if (!q.messages.empty()) {
            // Desktop input keeps flowing under a steady stream of posts.
            if (++q.since_pump >= 64) {
                q.since_pump = 0;
                pump_desktop_events(false);
            }
            *message = q.messages.front();
            q.messages.pop_front();
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        // Without an application no event can bring a new message, so an empty queue counts as a
        // quit.
        if (QCoreApplication::instance() == nullptr) {
            *message = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
            return FALSE;
        }
        if (q.loop_depth == 0)
            delete_doomed_widgets();
        ++q.loop_depth;
        pump_desktop_events(true);
        --q.loop_depth;
    }
}

BOOL TranslateMessage(const MSG*)
{
    // Characters come with the key events already (see the input filter).
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    ++queue().loop_depth;
    LRESULT result = call_procedure(message->hwnd, message->message, message->wParam, message->lParam);
    --queue().loop_depth;
    return result;
}

void PostQuitMessage(int exit_code)
{
    // Joins the back of the queue: GetMessageW still hands out what was posted earlier, then
    // returns FALSE with the exit code in wParam.
    push(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}
