/*
 * Turns an EDIT control into a page viewer. `create` makes the control, swaps in its window
 * procedure and allocates the page; `show_word` then fills the page, hands it to the control and
 * selects the entry. The procedure maps arrow keys to scrolling and a hold to a copy menu, drops
 * typing, cutting, pasting and clearing, and passes other messages to the control's former
 * procedure. It finds its object through one shared pointer that the constructor sets and the
 * destructor clears.
 */
#include "views/result_view.h"

#include <new>

#include "dictionary/dictionary.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "views/entry_locator.h"
#include "views/hold_menu.h"
#include "views/main_layout.h"

namespace {

// The process's one ResultView: the window procedure has no object of its own.
ResultView* the_result_view = nullptr;

LRESULT pass_on(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // `previous_proc` is still null between the moment SetWindowLongW installs the new procedure
    // and the moment its result is stored.
    if (the_result_view == nullptr || the_result_view->previous_proc == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    return CallWindowProcW(the_result_view->previous_proc, window, message, wparam, lparam);
}

LRESULT on_key_down(HWND window, WPARAM wparam, LPARAM lparam)
{
    switch (LOWORD(wparam)) {
    // Left and Right scroll a page, Up and Down one line. The arrows are not passed on, since the
    // control would move its caret and drop the selection that marks the entry.
    case VK_LEFT: SendMessageW(window, WM_VSCROLL, SB_PAGEUP, 0); return 0;
    case VK_UP: SendMessageW(window, EM_LINESCROLL, 0, -1); return 0;
    case VK_RIGHT: SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, 0); return 0;
    case VK_DOWN: SendMessageW(window, EM_LINESCROLL, 0, 1); return 0;
    // Delete, Shift+Delete (cut) and Shift+Insert (paste) would edit the
    // page; Ctrl+Insert copies and goes on.
    case VK_DELETE: return 0;
    case VK_INSERT:
        // GetKeyState sets the high bit while a key is down, so a negative value means Shift is
        // held.
        if (GetKeyState(VK_SHIFT) < 0)
            return 0;
        return pass_on(window, WM_KEYDOWN, wparam, lparam);
    case 'C':
        // Ctrl+C copies too; its character, like every other, types nothing.
        if (GetKeyState(VK_CONTROL) >= 0)
            return pass_on(window, WM_KEYDOWN, wparam, lparam);
        // WM_CHAR is dropped by the window procedure, so the copy cannot be left to the character
        // that follows.
        SendMessageW(window, WM_COPY, 0, 0);
        return 0;
    default: return pass_on(window, WM_KEYDOWN, wparam, lparam);
    }
}

LRESULT on_command(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (LOWORD(wparam) != CMD_COPY)
        return pass_on(window, WM_COMMAND, wparam, lparam);
    // Comes back through result_view_procedure, whose default case hands it to the EDIT control.
    SendMessageW(window, WM_COPY, 0, 0);
    return 0;
}

void add_copy_item(HMENU menu, HWND)
{
    AppendMenuW(menu, MF_STRING, CMD_COPY, u"COPY");
}

LRESULT on_button_down(HWND window, WPARAM wparam, LPARAM lparam)
{
    if (!is_hold(window, lparam))
        return pass_on(window, WM_LBUTTONDOWN, wparam, lparam);
    show_hold_menu(window, lparam, &add_copy_item);
    return 0;
}

}  // namespace

ResultView::ResultView()
{
    the_result_view = this;
}

ResultView::~ResultView()
{
    delete[] page;
    // A ResultView made later may have taken the pointer over; then it must stay.
    if (the_result_view == this)
        the_result_view = nullptr;
}

bool ResultView::create(HWND parent_window, HINSTANCE program_instance, int show_command)
{
    parent = parent_window;
    instance = program_instance;
    RECT frame{};
    GetWindowRect(parent, &frame);
    // ES_NOHIDESEL keeps the entry highlighted while another window has the focus.
    window = CreateWindowExW(
        0, u"EDIT", u"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN, 0,
        RESULT_VIEW_MADE_TOP, SCREEN_WIDTH, RESULT_VIEW_MADE_HEIGHT, parent, nullptr, instance, nullptr);
    if (window == nullptr)
        return false;
    ShowWindow(window, show_command);
    UpdateWindow(window);
    // The main window's screen rectangle serves unchanged as the position
    // inside it: one free row under the SearchBox, down to the bottom.
    MoveWindow(window, frame.left, frame.top, frame.right, frame.bottom - BOTH_BARS_HEIGHT, FALSE);
    previous_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&result_view_procedure)));
    // Allocated once; every search and quick check writes into it.
    page = new (std::nothrow) WCHAR[RESULT_PAGE_UNITS];
    if (page == nullptr)
        return false;
    page[0] = 0;
    return true;
}

bool ResultView::show_word(const WCHAR* word)
{
    if (dictionary == nullptr || page == nullptr)
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    dictionary->lookup(page, word);
    // Bounds the page before the control and locate_entry read it as a string.
    page[RESULT_PAGE_UNITS - 1] = 0;
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page));
    std::optional<EntryRange> range = locate_entry(page, word);
    if (range) {
        SetFocus(window);
        // The range counts units of `page`, the text the control was just given. The end is
        // exclusive: start 40 and end 52 select units 40 to 51.
        SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(range->start), range->end);
        // EM_SETSEL alone need not bring the selection into view.
        SendMessageW(window, EM_SCROLLCARET, 0, 0);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The page is shown even without a match; false makes run_search return the focus to the
    // SearchBox.
    return range.has_value();
}

LRESULT result_view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (the_result_view == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_KEYDOWN: return on_key_down(window, wparam, lparam);
    case WM_CHAR: return 0;  // nothing typed reaches the text
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: return 0;  // nor anything that would change it
    case WM_COMMAND: return on_command(window, wparam, lparam);
    case WM_LBUTTONDOWN: return on_button_down(window, wparam, lparam);
    default: return pass_on(window, message, wparam, lparam);
    }
}
