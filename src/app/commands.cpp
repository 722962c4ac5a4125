/*
 * Carries out the main window's commands by passing each to the dialog, dictionary or search code
 * that does the work, with the frame as the shared state. Dialogs run first, and the settings or
 * the dictionary menu are refreshed after them. A paste ends by posting the search command, while
 * a search ends by hiding the input panel.
 */
#include "app/commands.h"

#include "app/dictionary_file_choice.h"
#include "app/dictionary_menu.h"
#include "app/main_frame.h"
#include "app/quick_check.h"
#include "app/settings_snapshot.h"
#include "dialogs/about_dialog.h"
#include "dialogs/add_dictionary_dialog.h"
#include "dialogs/font_dialog.h"
#include "dialogs/option_dialog.h"
#include "platform/base/message_box.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"

namespace {

void show_font_dialog(MainFrame& frame)
{
    FontDialog dialog;
    dialog.run(frame.main_window, frame.instance);
    // Runs however the dialog ended, since its result is not looked at.
    apply_settings(frame);
}

void show_option_dialog(MainFrame& frame)
{
    OptionDialog dialog;
    dialog.run(frame.main_window, frame.instance);
    apply_settings(frame);
}

void show_about_dialog(MainFrame& frame)
{
    AboutDialog dialog;
    dialog.run(frame.main_window, frame.instance);
}

void add_dictionary(MainFrame& frame)
{
    const std::u16string path = choose_dictionary_file(frame);
    if (path.empty())
        return;  // no file chosen
    AddDictionaryDialog dialog;
    dialog.run(frame.main_window, frame.instance, path.c_str());
    rebuild_dictionary_menu(frame);
    // A changed menu bar is not repainted by itself.
    DrawMenuBar(frame.main_window);
}

}  // namespace

void handle_command(MainFrame& frame, WORD command)
{
    switch (command) {
    case CMD_SEARCH: search(frame); return;
    case CMD_DELETE_DICTIONARY: delete_dictionary(frame); return;
    case CMD_ADD_DICTIONARY: add_dictionary(frame); return;
    case CMD_FONT: show_font_dialog(frame); return;
    case CMD_OPTION: show_option_dialog(frame); return;
    case CMD_ABOUT: show_about_dialog(frame); return;
    default: break;
    }
    // Dictionary items share one inclusive range of ids, so the id itself tells which was picked;
    // other ids are ignored.
    if (command >= CMD_SELECT_DICTIONARY && command <= CMD_SELECT_DICTIONARY_LAST)
        select_dictionary(frame, command);
}

void search(MainFrame& frame)
{
    // Without a dictionary the input panel stays as it is.
    if (frame.dictionary == nullptr) {
        MessageBoxW(nullptr, u"No Dictionary Selected", u"Error", MB_ICONERROR);
        return;
    }
    frame.search_box.run_search();
    hide_input_panel();
}

void hide_input_panel()
{
    SIPINFO info{};
    info.cbSize = SIPINFO_HANDHELD_SIZE;
    info.fdwFlags = 0;  // input panel off
    info.rcVisibleDesktop = RECT{0, 0, 239, 293};
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}

void handle_paste(MainFrame& frame)
{
    if (frame.options.quick_check != 0) {
        quick_check_paste(frame);
        return;
    }
    HWND box = frame.search_box.window;
    // Replace, not extend, what the box holds.
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    SendMessageW(box, WM_PASTE, 0, 0);
    SetForegroundWindow(frame.main_window);
    // Both sends above finish before this is queued, so the search finds the pasted text in the
    // box.
    PostMessageW(frame.main_window, WM_COMMAND, CMD_SEARCH, 0);
}
