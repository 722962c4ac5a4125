// kelmo_program_timing DATA_DIR WORDS_FILE: starts the program as kelmo does
// (platform, resources, MainFrame, create_main_window with the current
// dictionary of DATA_DIR) and prints, one per line:
//   first_frame_ms   entry to main until the device screen's first frame
//   peak_kib         the process's peak resident memory at that point
//   enter_ms ...     for each word of WORDS_FILE (one per line, UTF-8): Enter
//                    in the SearchBox until the selected entry is painted
//   tap_ms ... found|missing
//                    for each word again, on the clipboard: a tap on the
//                    navigation-bar icon (press and release) until the
//                    quick-check bubble is painted, and whether the bubble
//                    shows an entry or "no word"
// scripts/bench-program.sh runs it under Xvfb and reports medians.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/main_window.h"
#include "navigation_icon_widget.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT MSG_PAINTED = WM_USER + 91;
bool painted = false;

double milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peak_resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Sees the first-frame notice before the main window procedure does.
WNDPROC main_procedure = nullptr;
LRESULT watch_paint(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == MSG_PAINTED) {
        painted = true;
        return 0;
    }
    return CallWindowProcW(main_procedure, window, message, wparam, lparam);
}

// Paints the device screen now, as the desktop would on its next frame.
void paint_now()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widget->repaint();
}

void put_on_clipboard(HWND owner, const std::u16string& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, const_cast<char16_t*>(text.c_str()));
    CloseClipboard();
}

// A press on the icon and, as soon as the gesture recogniser follows it,
// the release: the quickest tap a hand makes.
void tap(QWidget* icon)
{
    const QPointF middle(8, 8);
    QTimer::singleShot(0, [icon, middle] {
        QMouseEvent release(QEvent::MouseButtonRelease, middle, icon->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(icon, &release);
    });
    QMouseEvent press(QEvent::MouseButtonPress, middle, icon->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(icon, &press);
}

}  // namespace

int main(int argc, char** argv)
{
    const Clock::time_point started = Clock::now();
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelmo_program_timing DATA_DIR WORDS_FILE\n");
        return 2;
    }
    set_install_folder(argv[1]);
    int qt_argc = 1;
    if (!start_platform(qt_argc, argv))
        return 1;
    {
        MainFrame frame;
        if (!create_main_window(frame, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, register_program_resources(), SW_SHOW) ||
            frame.dictionary == nullptr)
            return 1;
        main_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongW(frame.main_window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&watch_paint)));
        platform_testing::notify_when_painted(frame.main_window, MSG_PAINTED);
        MSG message{};
        while (!painted && GetMessageW(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::printf("first_frame_ms %.2f\n", milliseconds_since(started));
        std::printf("peak_kib %ld\n", peak_resident_kib());

        std::ifstream words(argv[2]);
        std::string word;
        while (std::getline(words, word)) {
            std::u16string text = utf8_to_utf16(word);
            SendMessageW(frame.search_box.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            platform_testing::run_until_idle();
            const Clock::time_point enter = Clock::now();
            SendMessageW(frame.search_box.window, WM_CHAR, 13, 1);
            platform_testing::run_until_idle();
            paint_now();
            std::printf("enter_ms %.3f\n", milliseconds_since(enter));
        }
        std::printf("peak_after_searches_kib %ld\n", peak_resident_kib());

        QLabel* icon = icon_widget();
        words.clear();
        words.seekg(0);
        while (icon != nullptr && frame.options.quick_check != 0 && std::getline(words, word)) {
            put_on_clipboard(frame.main_window, utf8_to_utf16(word));
            platform_testing::run_until_idle();
            const Clock::time_point pressed = Clock::now();
            tap(icon);
            platform_testing::run_until_idle();
            paint_now();
            const double elapsed = milliseconds_since(pressed);
            const auto shown = platform_testing::shown_notifications();
            const bool found = !shown.empty() && shown.back().html.find(u">no word <br>") == std::u16string::npos;
            std::printf("tap_ms %.3f %s\n", elapsed, found ? "found" : "missing");
        }
    }
    stop_platform();
    return 0;
}
