// The multi-line view below the SearchBox that shows the page of the last
// search with the located entry selected. An "EDIT" control, subclassed so
// that nothing can be typed into it, the arrow keys scroll, and a hold
// offers "COPY". It owns the page buffer every lookup writes into.
#pragma once

#include "platform/user/window_types.h"

class Dictionary;

class ResultView {
public:
    // Records itself as the process's ResultView, which the window procedure uses.
    ResultView();
    // Frees the page buffer.
    ~ResultView();
    ResultView(const ResultView&) = delete;
    ResultView& operator=(const ResultView&) = delete;

    // Makes the control below the SearchBox and allocates the page buffer;
    // false when either cannot be made.
    bool create(HWND parent, HINSTANCE instance, int show_command);
    // Looks the word up in `dictionary`, shows the page and selects the
    // entry, which takes the focus; false when no entry matched.
    bool show_word(const WCHAR* word);

    HWND window = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    WNDPROC previous_proc = nullptr;
    Dictionary* dictionary = nullptr;  // owned by MainFrame
    WCHAR* page = nullptr;             // RESULT_PAGE_UNITS units
    HFONT font = nullptr;
};

LRESULT result_view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
