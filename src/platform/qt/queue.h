// Inside the Qt backend: the one thread's message queue and the nested loop
// every modal piece runs on it.
#pragma once

#include <functional>

namespace platform_qt {

// Runs Qt's event loop once, waiting when `wait` is set.
void pump_desktop_events(bool wait);
// Dispatches one queued message if there is one; false when the queue is
// empty. A WM_QUIT stays queued.
bool dispatch_one_queued();
bool quit_is_queued();

// The nested loop of all modal UI: dispatches queued messages, else waits for
// desktop events, until `ended` is true or a WM_QUIT is queued (it stays
// queued for the loop outside).
void run_modal_loop(const std::function<bool()>& ended);

}  // namespace platform_qt
