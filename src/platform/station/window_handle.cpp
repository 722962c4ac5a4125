#include "platform/station/window_handle.h"

#include <unistd.h>

HWND allocate_window_handle()
{
    // One thread runs the window system, so a plain counter suffices. The pid
    // is read each time so that a forked child does not reuse its parent's.
    static std::uint64_t next_counter = 1;
    if (next_counter >= WINDOW_HANDLE_COUNTER_LIMIT)
        return nullptr;
    std::uint64_t pid = static_cast<std::uint64_t>(::getpid());
    std::uint64_t value = ((pid << 24) | next_counter) << 1;
    ++next_counter;
    return window_handle_from_value(value);
}
