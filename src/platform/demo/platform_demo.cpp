// platform-demo: a main window on the device screen with a search box, a
// button, a multi-line view and a menu bar, written against the handheld's
// services only. Enter or the button shows the typed word's line in the view.
//
//   platform-demo                    runs until closed (FILE > EXIT)
//   platform-demo --grab FILE.png    writes the device screen after its first frame, then ends
//   platform-demo --first-frame      prints the milliseconds from start to the first painted frame, then ends
//   platform-demo --bubble ...       also shows a notification bubble with the selected entry
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_api.h"
#include "platform/shell/shell_api.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"

namespace {

constexpr UINT CMD_EXIT = 2001;
constexpr UINT CMD_SEARCH = 2011;
// The message main hands to notify_when_painted; main_window answers it by reporting and ending
// the program.
constexpr UINT MSG_FIRST_FRAME = WM_USER + 90;

// The program's main-window layout: a search row over a result view.
constexpr int ROW_HEIGHT = 25;
constexpr int BUTTON_WIDTH = 70;
// Also the width of the search box, which fills the row up to the button.
constexpr int BUTTON_LEFT = SCREEN_WIDTH - BUTTON_WIDTH;

constexpr WORD DROPDOWN_AUTOSIZE = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
// Two leading words, then seven for each of the two buttons, so the line breaks fall inside a
// button. 4001 and 4003 are the ids of the caption strings in DEMO_RESOURCES.
const WORD DEMO_MENU_BAR[] = {
    1001, 2, I_IMAGENONE, 1002, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, 4001,
    0,    0, I_IMAGENONE, 1003, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, 4003,
    0,    1,
};
const MENUTEMPLATEITEM DEMO_FILE_ITEMS[] = {{MF_STRING, CMD_EXIT, u"EXIT", nullptr, 0}};
const MENUTEMPLATEITEM DEMO_TOOL_ITEMS[] = {{MF_STRING, CMD_SEARCH, u"SEARCH", nullptr, 0}};
const MENUTEMPLATEITEM DEMO_POPUPS[] = {{MF_POPUP, 0, u"NO NAME", DEMO_FILE_ITEMS, 1},
                                        {MF_POPUP, 0, u"NO NAME", DEMO_TOOL_ITEMS, 1}};
const MENUTEMPLATEW DEMO_MENU = {DEMO_POPUPS, 2};
const char16_t FILE_CAPTION[] = u"FILE";
const char16_t TOOL_CAPTION[] = u"TOOL";
// The strings' size is in bytes without the NUL: four units of two bytes make 8, where sizeof
// would give 10.
const ResourceEntry DEMO_RESOURCES[] = {
    {RT_RCDATA, MAKEINTRESOURCEW(1001), DEMO_MENU_BAR, sizeof DEMO_MENU_BAR},
    {RT_MENU, MAKEINTRESOURCEW(1001), &DEMO_MENU, sizeof DEMO_MENU},
    {RT_STRING, MAKEINTRESOURCEW(4001), FILE_CAPTION, 8},
    {RT_STRING, MAKEINTRESOURCEW(4003), TOOL_CAPTION, 8},
};

// show_word relies on this form: a word at the start of a line, its text on the next, and a blank
// line after each entry.
const char16_t DEMO_PAGE[] = u"apple\r\na round fruit of the rose family\r\n\r\n"
                             u"banana\r\na long curved fruit with a yellow skin\r\n\r\n"
                             u"cherry\r\na small round stone fruit, red or black\r\n\r\n"
                             u"damson\r\na small purple-black plum\r\n\r\n";

// What main, the window procedures and show_word share. The procedures are handed no pointer to
// it, hence the single global object.
struct Demo {
    HWND main = nullptr;
    HWND search = nullptr;
    HWND view = nullptr;
    HFONT face = nullptr;  // the controls' font, the demo's to delete
    WNDPROC search_previous = nullptr;
    const char* grab_path = nullptr;
    bool report_first_frame = false;
    bool bubble = false;
    std::chrono::steady_clock::time_point started;
};
Demo demo;

// Puts the whole page in the view and selects the entry found for the typed word. An unknown word
// leaves the page shown with no new selection.
void show_word()
{
    // The 256 passed with WM_GETTEXT counts the NUL, so a longer word is cut to 255 units.
    WCHAR word[256];
    SendMessageW(demo.search, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(word));
    SetFocus(demo.view);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SendMessageW(demo.view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(demo.view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(DEMO_PAGE));
    std::u16string page(DEMO_PAGE);
    // The newline ties the match to the start of a line, and a prefix is enough: "ban" finds
    // "banana". The page's first line has no newline before it and is compared separately below.
    std::u16string key = std::u16string(u"\n") + word;
    std::size_t at = word[0] == 0 ? 0 : page.find(key);
    if (page.compare(0, wide_length(word), word) == 0)
        at = 0;
    else if (at != std::u16string::npos)
        ++at;
    if (at != std::u16string::npos) {
        // For "banana" the key is found at 42, the newline, so at becomes 43; the blank line is
        // found at 89, and the selection runs from 43 to 90, taking in the '\r' that ends the
        // text.
        std::size_t end = page.find(u"\r\n\r\n", at);
        SendMessageW(demo.view, EM_SETSEL, at, end == std::u16string::npos ? page.size() : end + 1);
        SendMessageW(demo.view, EM_SCROLLCARET, 0, 0);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// Shows fixed text for "banana", the word the search box starts with; nothing is read from the
// view.
void show_bubble()
{
    SHNOTIFICATIONDATA data{};
    data.cbStruct = sizeof data;
    data.dwID = 1;
    data.npPriority = SHNP_INFORM;
    data.csDuration = 20;
    data.clsid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    data.pszTitle = u"Demo Window";
    data.pszHTML = u"<html><body><font face=\"Tahoma\" size=6>banana\r\na long curved fruit with a yellow skin\r <br>"
                   u"<input type=button name='cmd:10' value='Ok'></body></html>";
    SHNotificationAdd(&data);
}

LRESULT search_box(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CHAR && wparam == 13) {
        // Posted, not sent: show_word moves the focus out of this box, and so runs after the key's
        // handling has returned. Returning 0 keeps Enter from the edit control.
        PostMessageW(demo.main, WM_COMMAND, CMD_SEARCH, 0);
        return 0;
    }
    return CallWindowProcW(demo.search_previous, window, message, wparam, lparam);
}

LRESULT main_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        // The menu items, the button and the posted Enter all arrive here, told apart by the low
        // word alone.
        if (LOWORD(wparam) == CMD_EXIT)
            PostQuitMessage(0);
        else if (LOWORD(wparam) == CMD_SEARCH)
            show_word();
        return 0;
    case MSG_FIRST_FRAME: {
        if (demo.report_first_frame) {
            // Taken before the screen is grabbed, so writing the picture does not count in the
            // time.
            auto elapsed = std::chrono::steady_clock::now() - demo.started;
            std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
        }
        if (demo.grab_path != nullptr && !platform_testing::grab_device_screen(demo.grab_path))
            std::fprintf(stderr, "platform-demo: cannot write %s\n", demo.grab_path);
        PostQuitMessage(0);
        return 0;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The order matters: the class before its window, and the main window before the menu bar and
// controls that name it as parent.
bool create_windows(HINSTANCE instance)
{
    WNDCLASSW window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = main_window;
    window_class.hInstance = instance;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = u"Demo_";
    if (RegisterClassW(&window_class) == 0)
        return false;
    demo.main = CreateWindowExW(0, u"Demo_", u"Platform demo", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (demo.main == nullptr)
        return false;
    RECT rect{};
    GetWindowRect(demo.main, &rect);
    MoveWindow(demo.main, rect.left, rect.top, rect.right, rect.bottom - (NAVIGATION_BAR_HEIGHT + MENU_BAR_HEIGHT),
               FALSE);
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = demo.main;
    // 1001 names both the button data and the menu in DEMO_RESOURCES, so `instance` must be the
    // module they were registered under.
    bar.nToolBarId = 1001;
    bar.hInstRes = instance;
    if (!SHCreateMenuBar(&bar))
        return false;
    demo.search = CreateWindowExW(WS_EX_WINDOWEDGE, u"Edit", u"banana", WS_CHILD | WS_VISIBLE, 0, 0, BUTTON_LEFT,
                                  ROW_HEIGHT, demo.main, nullptr, instance, nullptr);
    // The call returns the procedure it replaces, which search_box needs for every message it does
    // not handle itself.
    demo.search_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongW(demo.search, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(search_box)));
    // For a child window the menu argument is its id, so a click reaches main_window as
    // CMD_SEARCH.
    CreateWindowExW(0, u"BUTTON", u"Search", WS_CHILD | WS_VISIBLE, BUTTON_LEFT, 0, BUTTON_WIDTH, ROW_HEIGHT, demo.main,
                    reinterpret_cast<HMENU>(CMD_SEARCH), instance, nullptr);
    // ES_NOHIDESEL keeps the found entry marked while the focus is elsewhere. The view starts at
    // 26, one pixel below the search row, and its height is reduced by the same 26.
    demo.view = CreateWindowExW(
        0, u"EDIT", u"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN, 0,
        ROW_HEIGHT + 1, SCREEN_WIDTH, WORK_AREA_HEIGHT - (ROW_HEIGHT + 1), demo.main, nullptr, instance, nullptr);
    LOGFONTW font{};
    font.lfHeight = 16;
    font.lfCharSet = SHIFTJIS_CHARSET;
    wide_copy(font.lfFaceName, LF_FACESIZE, u"Tahoma");
    demo.face = CreateFontIndirectW(&font);
    SendMessageW(demo.search, WM_SETFONT, reinterpret_cast<WPARAM>(demo.face), 0);
    SendMessageW(demo.view, WM_SETFONT, reinterpret_cast<WPARAM>(demo.face), 0);
    ShowWindow(demo.main, SW_SHOW);
    UpdateWindow(demo.main);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Read before anything else, so the reported time includes starting the platform.
    demo.started = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i) {
        // The path is consumed along with the option; a --grab with nothing after it is ignored.
        if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc)
            demo.grab_path = argv[++i];
        else if (std::strcmp(argv[i], "--first-frame") == 0)
            demo.report_first_frame = true;
        else if (std::strcmp(argv[i], "--bubble") == 0)
            demo.bubble = true;
    }
    start_platform(argc, argv);
    // Must precede create_windows, whose menu bar is built from these resources.
    HINSTANCE instance = register_resource_module(DEMO_RESOURCES, std::size(DEMO_RESOURCES));
    if (!create_windows(instance))
        return 1;
    // Run once before the message loop, so that the first frame already shows an entry.
    show_word();
    if (demo.bubble)
        show_bubble();
    if (demo.grab_path != nullptr || demo.report_first_frame)
        platform_testing::notify_when_painted(demo.main, MSG_FIRST_FRAME);
    MSG message{};
    // GetMessageW returns 0 for the quit message, whose wParam is the code given to
    // PostQuitMessage and becomes the exit status.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    stop_platform();
    // The search box and the view draw with this font, so it is deleted after the loop and the
    // platform have ended.
    DeleteObject(demo.face);
    return static_cast<int>(message.wParam);
}
