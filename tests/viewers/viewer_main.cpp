// A viewer program for tests: viewer TEXT FROM TO shows TEXT with the units
// [FROM, TO) selected in a window of the viewer's class, in front, and runs
// until its window is closed.
#include <cstdio>
#include <cstdlib>

#include "platform/base/wide_string.h"
#include "platform/user/platform_start.h"
#include "platform/user/windows.h"
#include "viewer_window.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TEXT FROM TO\n", argv[0]);
        return 2;
    }
    const std::u16string text = utf8_to_utf16(argv[1]);
    const int from = std::atoi(argv[2]);
    const int to = std::atoi(argv[3]);
    int qt_argc = 1;
    if (!start_platform(qt_argc, argv))
        return 1;
    if (make_viewer(VIEWER_KIND, text, from, to, true) == nullptr)
        return 1;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    stop_platform();
    return 0;
}
