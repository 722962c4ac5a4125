// The other process of the two-process test. It shows a top-level window
// "PeerFrame" / "Peer One" and answers:
//   WM_APP + 1 (sent):   puts "text from the first" on the clipboard, returns 1
//   WM_APP + 2 (posted): reads the clipboard into the file named by argv[1], ends
// Its first child is an edit control with "selected" selected, as a
// viewer's would be. It writes argv[1] + ".ready" once its window is published.
#include <cstdio>
#include <string>

#include "platform/base/wide_string.h"
#include "platform/user/windows.h"

namespace {

std::string report_path;

LRESULT peer_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == 0x8001) {
        if (!OpenClipboard(window))
            return 0;
        EmptyClipboard();
        std::u16string text = u"text from the first";
        SetClipboardData(CF_UNICODETEXT, text.data());
        CloseClipboard();
        return 1;
    }
    if (message == 0x8002) {
        std::string text = "(no text)";
        if (OpenClipboard(window)) {
            if (auto* data = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT)))
                text = utf16_to_utf8(data);
            CloseClipboard();
        }
        if (FILE* file = std::fopen(report_path.c_str(), "w")) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    report_path = argv[1];
    start_platform(argc, argv);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = peer_procedure;
    window_class.lpszClassName = u"PeerFrame";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, u"PeerFrame", u"Peer One", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    HWND viewer = CreateWindowExW(0, u"Edit", u"selected words", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window, nullptr,
                                  nullptr, nullptr);
    SendMessageW(viewer, EM_SETSEL, 0, 8);
    if (FILE* ready = std::fopen((report_path + ".ready").c_str(), "w"))
        std::fclose(ready);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0))
        DispatchMessageW(&message);
    stop_platform();
    return 0;
}
