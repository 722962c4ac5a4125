/*
 * Subclasses a one-line EDIT control in which the search word is typed. Enter posts CMD_SEARCH to
 * the parent instead of searching at once, and a hold offers a paste. `run_search` does the search
 * itself: it reads the text and hands it to the linked ResultView. The window procedure finds its
 * object through a shared pointer that the constructor sets and the destructor clears.
 */
#include "views/search_box.h"

#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "views/hold_menu.h"
#include "views/main_layout.h"
#include "views/result_view.h"

namespace {

// The process's one SearchBox: the window procedure has no object of its own.
SearchBox* the_search_box = nullptr;

constexpr WCHAR ENTER = 13;

LRESULT pass_on(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (the_search_box == nullptr || the_search_box->previous_proc == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    return CallWindowProcW(the_search_box->previous_proc, window, message, wparam, lparam);
}

LRESULT on_char(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (wparam != ENTER)
        return pass_on(window, WM_CHAR, wparam, lparam);
    // Enter searches later, from the loop, and types nothing.
    PostMessageW(the_search_box->parent, WM_COMMAND, CMD_SEARCH, 0);
    return 0;
}

LRESULT on_command(HWND window, WPARAM wparam, LPARAM lparam)
{
    switch (LOWORD(wparam)) {
    case CMD_COPY: SendMessageW(window, WM_COPY, 0, 0); return 0;
    case CMD_PASTE:
        SendMessageW(window, WM_PASTE, 0, 0);
        // WM_PASTE was sent, so the paste is done before this key-up is queued. It names no key,
        // and search_box_procedure passes it on like other unhandled messages.
        PostMessageW(window, WM_KEYUP, 0, 0);
        return 0;
    default: return pass_on(window, WM_COMMAND, wparam, lparam);
    }
}

// "PASTE", grayed without Unicode text; no item when the clipboard is busy.
void add_paste_item(HMENU menu, HWND window)
{
    if (!OpenClipboard(window))
        return;
    // MF_STRING is 0, so the grayed item is still a text item, only one that cannot be chosen.
    UINT state = IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_STRING : MF_GRAYED;
    AppendMenuW(menu, state, CMD_PASTE, u"PASTE");
    // show_hold_menu shows the menu after this function returns, so the clipboard is not held open
    // while the user chooses.
    CloseClipboard();
}

LRESULT on_button_down(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (!is_hold(window, lparam))
        return pass_on(window, WM_LBUTTONDOWN, wparam, lparam);
    show_hold_menu(window, lparam, &add_paste_item);
    return 0;
}

}  // namespace

SearchBox::SearchBox()
{
    the_search_box = this;
}

SearchBox::~SearchBox()
{
    // Leaves the pointer alone when a later SearchBox has taken it over.
    if (the_search_box == this)
        the_search_box = nullptr;
}

bool SearchBox::create(HWND parent_window, HINSTANCE program_instance, int show_command)
{
    parent = parent_window;
    instance = program_instance;
    RECT frame{};
    GetWindowRect(parent, &frame);
    // Made without a size; MoveWindow gives it one. With a parent spanning x 0 to 240, the width
    // becomes 240 - 70 = 170.
    window = CreateWindowExW(WS_EX_WINDOWEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                             instance, nullptr);
    if (window == nullptr)
        return false;
    ShowWindow(window, show_command);
    UpdateWindow(window);
    // Left of the Search button, which takes the row's last pixels.
    MoveWindow(window, frame.left, 0, frame.right - SEARCH_BUTTON_WIDTH, SEARCH_ROW_HEIGHT, FALSE);
    // The replaced procedure is kept because pass_on needs it for the control's normal typing and
    // drawing.
    previous_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&search_box_procedure)));
    // The program starts ready for a word to be typed.
    SetFocus(window);
    return true;
}

void SearchBox::run_search()
{
    WCHAR word[SEARCH_WORD_UNITS] = {};
    // The count includes the NUL, so longer text is cut to SEARCH_WORD_UNITS - 1 units.
    SendMessageW(window, WM_GETTEXT, SEARCH_WORD_UNITS, reinterpret_cast<LPARAM>(word));
    word[SEARCH_WORD_UNITS - 1] = 0;
    // Nothing found: the word is there to be mended.
    if (result_view != nullptr && !result_view->show_word(word))
        SetFocus(window);
}

LRESULT search_box_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // on_char uses the pointer without a test of its own and relies on this one.
    if (the_search_box == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_CHAR: return on_char(window, wparam, lparam);
    case WM_COMMAND: return on_command(window, wparam, lparam);
    case WM_LBUTTONDOWN: return on_button_down(window, wparam, lparam);
    default: return pass_on(window, message, wparam, lparam);
    }
}
