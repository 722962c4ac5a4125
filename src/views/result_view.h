// The multi-line view below the SearchBox that shows the page of the last
// search with the located entry selected. An "EDIT" control, subclassed so
// that nothing can be typed into it, the arrow keys scroll, and a hold
// offers "COPY". It owns the page buffer every lookup writes into.
#pragma once

#include <memory>

#include "platform/user/window_types.h"

class Dictionary;

class ResultView {
public:
    // Records itself as the process's ResultView, which the window procedure uses.
    ResultView();
    ~ResultView();
    ResultView(const ResultView&) = delete;
    ResultView& operator=(const ResultView&) = delete;

    // Makes the control below the SearchBox and allocates the page buffer;
    // false when either cannot be made.
    bool create(HWND parent, HINSTANCE instance, int show_command);
    // Looks the word up in `dictionary`, shows the page and selects the entry.
    void show_word(const WCHAR* word);
    // Looks the word up into the page buffer without changing what the view
    // shows (its text is its own copy): the page, or nullptr without a
    // dictionary or a page buffer.
    const WCHAR* look_up(const WCHAR* word);

    HWND window = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    WNDPROC previous_proc = nullptr;
    Dictionary* dictionary = nullptr;  // owned by MainFrame
    std::unique_ptr<WCHAR[]> page;     // RESULT_PAGE_UNITS units
    HFONT font = nullptr;
};

LRESULT result_view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
