// Implemented in qt/{window_table,message_queue,device_screen,input_events,cursors,gdi_objects}.cpp.
// Windows, classes and the message queue of the handheld, on one thread.
//
// PostMessageW queues; SendMessageW calls the window procedure at once, or,
// for a window of another process of the same user, goes through the station
// and waits (with a time-out). GetMessageW hands out queued messages and,
// when the queue is empty, waits for input, which reaches window procedures
// as messages through their procedure chain. Built-in classes: "Edit",
// "BUTTON", "STATIC", "COMBOBOX" (names compare without regard to case).
#pragma once

#include "platform/user/window_types.h"

ATOM RegisterClassW(const WNDCLASSW* window_class);
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// Screen coordinates, that is device pixels of the screen (device_geometry.h).
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The handheld's LONG held procedures; here the value is pointer-wide.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongW(HWND window, int index);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A null or empty class or title matches any. Looks at top-level windows,
// in this process first, then in the user's other processes.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);
HWND GetWindow(HWND window, UINT relation);
HWND GetParent(HWND window);
// A handle with its lowest bit set also brings the windows it owns forward.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The high bit is set while the key (VK_SHIFT, VK_CONTROL) was down when the
// message being handled was made.
SHORT GetKeyState(int key);
int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetDlgCtrlID(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Returns 0 for WM_QUIT, otherwise 1; the filters are not supported and must be 0.
BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
void PostQuitMessage(int exit_code);

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HGDIOBJ GetStockObject(int object);
