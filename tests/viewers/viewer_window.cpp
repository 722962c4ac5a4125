/*
 * Builds a top-level window around an edit control and counts the copy requests that control
 * receives. make_viewer resets the shared state, creates both windows, sets the selection and then
 * puts text_view_procedure in front of the control's own procedure. From then on each message to
 * the control is either handled as a copy request or forwarded to the saved procedure. The state
 * is one per process, so it describes the viewer made last.
 */
#include "viewer_window.h"

#include "platform/base/wide_string.h"
#include "platform/user/windows.h"

namespace {

constexpr WPARAM MARVIK_COPY_COMMAND = 2002;

struct ViewerState {
    ViewerKind kind = ViewerKind::zentor;
    WNDPROC text_view_proc = nullptr;
    int requests = 0;
    bool quit_on_close = false;
};

ViewerState& state()
{
    static ViewerState viewer;
    return viewer;
}

bool is_copy_request(UINT message, WPARAM wparam)
{
    // Each kind answers to its own request alone: a WM_COPY sent to a marvik view still copies,
    // but is forwarded and not counted.
    if (state().kind == ViewerKind::zentor)
        return message == WM_COPY;
    // The high word of WM_COMMAND's wparam holds a notification code, so only the low word is
    // compared.
    return message == WM_COMMAND && LOWORD(wparam) == MARVIK_COPY_COMMAND;
}

// The text view's subclass: a copy request puts the selection on the
// clipboard (the edit control's own WM_COPY) and is counted in the title.
LRESULT text_view_procedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!is_copy_request(message, wparam))
        return CallWindowProcW(state().text_view_proc, view, message, wparam, lparam);
    // Calls the saved procedure directly; sending WM_COPY to the view would come back here for
    // zentor and recurse without end.
    CallWindowProcW(state().text_view_proc, view, WM_COPY, 0, 0);
    ++state().requests;
    const std::u16string title = viewer_title(state().kind, state().requests);
    // The title changes after the copy, so whoever waits for the new count finds the copy already
    // made.
    SetWindowTextW(GetParent(view), title.c_str());
    return 0;
}

LRESULT viewer_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // PostQuitMessage makes GetMessageW return 0, which ends the program's message loop.
    if (message == WM_DESTROY && state().quit_on_close)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

LPCWSTR viewer_class(ViewerKind kind)
{
    return kind == ViewerKind::zentor ? u"Zentor_" : u"Marvik_";
}

std::u16string viewer_title(ViewerKind kind, int requests)
{
    std::u16string title = kind == ViewerKind::zentor ? u"Zentor viewer" : u"Marvik viewer";
    if (requests > 0)
        title += u" asked " + utf8_to_utf16(std::to_string(requests));
    return title;
}

HWND make_viewer(ViewerKind kind, const std::u16string& text, int from, int to, bool quit_on_close)
{
    // Starts the request count at 0 again and clears the saved procedure of an earlier viewer.
    state() = ViewerState{kind};
    state().quit_on_close = quit_on_close;
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &viewer_procedure;
    window_class.lpszClassName = viewer_class(kind);
    RegisterClassW(&window_class);  // a second viewer in one process reuses the class
    const std::u16string title = viewer_title(kind, 0);
    HWND window = CreateWindowExW(0, viewer_class(kind), title.c_str(), WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return nullptr;
    HWND view = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_NOHIDESEL, 0, 0,
                                240, 268, window, nullptr, nullptr, nullptr);
    if (view == nullptr)
        return nullptr;
    // The end is exclusive: 0 and 3 select units 0, 1 and 2.
    SendMessageW(view, EM_SETSEL, static_cast<WPARAM>(from), to);
    // SetWindowLongW returns the procedure it replaces, which text_view_procedure needs for
    // everything it forwards.
    state().text_view_proc =
        reinterpret_cast<WNDPROC>(SetWindowLongW(view, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&text_view_procedure)));
    SetForegroundWindow(window);
    return window;
}
