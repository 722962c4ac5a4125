// Inside the Qt backend: the link to the station, through which windows of
// other processes are found, sent to and brought forward.
#pragma once

#include "platform/user/window_types.h"

namespace platform_qt {

// Cross-process hooks; the station sets them when it is joined.
struct RemoteWindows {
    virtual ~RemoteWindows() = default;
    virtual HWND find(const WCHAR* class_name, const WCHAR* title) = 0;
    virtual bool send(HWND handle, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;
    virtual bool post(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual bool set_foreground(HWND handle) = 0;
    virtual HWND foreground() = 0;
    virtual HWND first_child(HWND handle) = 0;
    virtual void published_changed(HWND handle) = 0;
    virtual void withdrawn(HWND handle) = 0;
};
RemoteWindows* remote_windows();
void set_remote_windows(RemoteWindows* remote);

// Joins the station at start-up (false when it cannot be reached: the
// program then runs alone) and leaves it at the end.
bool join_station();
void leave_station();

}  // namespace platform_qt
