// Window handles that are unique across every process of the user.
//
// A handle is ((pid << 24) | counter) << 1:
//   bit 0        always 0, because SetForegroundWindow takes "handle | 1" to
//                mean "bring the windows it owns along";
//   bits 1..24   a per-process counter, starting at 1, never reused;
//   bits 25..    the creating process's id (Linux pids fit in 22 bits).
// The owning process can so be read off any handle without asking anyone.
// Handles are values, never dereferenced.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/base/windows_types.h"

constexpr std::uint64_t WINDOW_HANDLE_COUNTER_LIMIT = std::uint64_t{1} << 24;

// A fresh handle of this process, or nullptr once 2^24 - 1 handles have been
// handed out (the counter never wraps, so no handle is ever seen twice).
HWND allocate_window_handle();

inline std::uint64_t window_handle_value(HWND window)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

inline HWND window_handle_from_value(std::uint64_t value)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

// The handle with its "bring owned windows along" bit cleared.
inline HWND window_handle_without_flag(HWND window)
{
    return window_handle_from_value(window_handle_value(window) & ~std::uint64_t{1});
}

// The id of the process that allocated the handle (0 for nullptr).
inline pid_t window_handle_process(HWND window)
{
    return static_cast<pid_t>(window_handle_value(window) >> 25);
}
