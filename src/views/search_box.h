// The one-line box where the word is typed: an "Edit" control, subclassed
// so that Enter starts a search and a hold offers "PASTE".
#pragma once

#include "platform/user/window_types.h"

class ResultView;

// Units read from the box for a search, NUL included.
inline constexpr int SEARCH_WORD_UNITS = 256;

class SearchBox {
public:
    // Records itself as the process's SearchBox, which the window procedure uses.
    SearchBox();
    ~SearchBox();
    SearchBox(const SearchBox&) = delete;
    SearchBox& operator=(const SearchBox&) = delete;

    // Makes the control at the top left of the parent; false when it cannot.
    bool create(HWND parent, HINSTANCE instance, int show_command);
    // Reads the word (at most 255 units) and hands it to the ResultView;
    // takes the focus back when nothing matched.
    void run_search();

    HWND window = nullptr;
    HWND parent = nullptr;
    HFONT font = nullptr;
    HINSTANCE instance = nullptr;
    ResultView* result_view = nullptr;
    WNDPROC previous_proc = nullptr;
};

LRESULT search_box_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
