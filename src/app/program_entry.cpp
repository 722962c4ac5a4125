/*
 * Keeps the program to one window: a second start brings the running one forward and returns 0,
 * while the first builds its MainFrame and handles messages until WM_QUIT.
 */
#include "app/program_entry.h"

#include "app/main_frame.h"
#include "app/main_window.h"
#include "platform/user/windows.h"

int run_message_loop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int program_entry(HINSTANCE instance, int show_command)
{
    if (HWND running = FindWindowW(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE)) {
        // The lowest bit brings the windows it owns (an open dialog) forward too.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(running) | 1));
        return 0;
    }
    // Destroyed on both returns below, so a start-up that stopped halfway is cleaned up too.
    MainFrame frame;
    if (!create_main_window(frame, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, instance, show_command))
        return 0;
    return run_message_loop();
}
