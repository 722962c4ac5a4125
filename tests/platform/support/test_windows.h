// A top-level test window whose procedure records what it receives, and a
// few helpers for driving real Qt input at windows.
#pragma once

#include <QPoint>
#include <string>
#include <vector>

#include "platform/user/windows.h"

class QWidget;

struct ReceivedMessage {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Messages the recording procedure saw, in order (WM_CREATE and the
// creation parameter included).
std::vector<ReceivedMessage>& received();
std::vector<ReceivedMessage> received_of(UINT message);
void clear_received();

// Registers "TestFrame" once; its procedure records and defers to DefWindowProcW.
const WCHAR* test_class();
HWND make_test_frame(LPCWSTR title = u"Frame", LPVOID param = nullptr);

QWidget* widget_of(HWND window);
// Device coordinates of a window's centre, in its own client coordinates.
QPoint centre_of(HWND window);

// Destroys every top-level test window made so far.
void destroy_test_frames();
