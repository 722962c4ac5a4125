// The messages the test peer's windows understand, shared by the peer and the tests.
#pragma once

#include "platform/base/windows_types.h"

// Sends PEER_PLAIN (1, 2) to the window in wparam and answers its value + 1.
constexpr UINT PEER_RELAY = 0x8001;
// Answers only after the line "release" arrives on the peer's input.
constexpr UINT PEER_BLOCK = 0x8002;
// Refused by the handler, sent or posted.
constexpr UINT PEER_REFUSE = 0x8003;
constexpr UINT PEER_PLAIN = 0x8004;

// Every other message is answered with a value that depends on all its parts.
inline LRESULT peer_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return static_cast<LRESULT>((reinterpret_cast<std::uintptr_t>(window) & 0xFFFF) * 7 + message * 1000 +
                                wparam * 10) +
           lparam;
}
