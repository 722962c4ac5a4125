// Implemented in qt/clipboard.cpp.
// The desktop's clipboard, as Unicode text.
//
// Line breaks are CR LF in the program's view and LF on the desktop.
// GetClipboardData returns the text (NUL-terminated WCHARs), valid until
// CloseClipboard. SetClipboardData copies the NUL-terminated text the handle
// points to; the caller keeps its memory.
#pragma once

#include "platform/user/window_types.h"

constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
HANDLE GetClipboardData(UINT format);
HANDLE SetClipboardData(UINT format, HANDLE data);
