/*
 * Creates top-level windows of one class whose procedure appends every message it gets to a list
 * that tests filter, count or clear. The handles of these frames go into a second list, which
 * destroy_test_frames empties. Both lists last as long as the process, and destroying frames
 * records messages as well, so a test that counts has to clear first.
 */
#include "support/test_windows.h"

#include <QWidget>
#include <algorithm>

#include "platform/qt/window_table.h"

namespace {

std::vector<HWND>& frames()
{
    static std::vector<HWND> list;
    return list;
}

LRESULT record(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        // The CREATESTRUCTW lives only during this call, so the creation parameter is stored in
        // place of the pointer to it.
        received().push_back({window, message, 0, reinterpret_cast<LPARAM>(create->lpCreateParams)});
        return 0;
    }
    received().push_back({window, message, wparam, lparam});
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

std::vector<ReceivedMessage>& received()
{
    static std::vector<ReceivedMessage> list;
    return list;
}

std::vector<ReceivedMessage> received_of(UINT message)
{
    std::vector<ReceivedMessage> found;
    std::copy_if(received().begin(), received().end(), std::back_inserter(found),
                 [message](const ReceivedMessage& m) { return m.message == message; });
    return found;
}

void clear_received()
{
    received().clear();
}

const WCHAR* test_class()
{
    // The static initialiser runs on the first call only; registering the same name again would
    // fail.
    static bool registered = [] {
        WNDCLASSW window_class{};
        window_class.style = CS_HREDRAW | CS_VREDRAW;
        window_class.lpfnWndProc = record;
        window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        window_class.lpszClassName = u"TestFrame";
        return RegisterClassW(&window_class) != 0;
    }();
    (void)registered;
    return u"TestFrame";
}

HWND make_test_frame(LPCWSTR title, LPVOID param)
{
    HWND frame = CreateWindowExW(0, test_class(), title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, nullptr, param);
    frames().push_back(frame);
    return frame;
}

QWidget* widget_of(HWND window)
{
    platform_qt::Window* found = platform_qt::find_window(window);
    return found != nullptr ? found->widget.data() : nullptr;
}

QPoint centre_of(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    // A client rectangle starts at (0, 0), so right and bottom are its size: 240 by 294 gives
    // (120, 147).
    return QPoint(rect.right / 2, rect.bottom / 2);
}

void destroy_test_frames()
{
    for (HWND frame : frames())
        DestroyWindow(frame);
    frames().clear();
}
