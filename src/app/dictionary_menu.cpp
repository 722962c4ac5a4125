/*
 * Keeps the DICT popup, the saved current slot and the open dictionary in step. Selecting and
 * deleting both change the settings, save them, and then call rebuild_dictionary_menu, which reads
 * them afresh, relists the slots and opens the current one. The frame owns the open dictionary,
 * and the result view holds only a plain pointer to it.
 */
#include "app/dictionary_menu.h"

#include "app/main_frame.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "settings/settings.h"
#include "settings/slot_rules.h"

namespace {

// The view's pointer is cleared first, so it never points to a destroyed dictionary.
void close_dictionary(MainFrame& frame)
{
    frame.result_view.dictionary = nullptr;
    frame.dictionary.reset();
}

// Opens the copied slot's Dictionary, telling the user when it cannot.
void open_slot(MainFrame& frame, const DictionarySlot& slot)
{
    if (slot.path[0] == 0) {
        MessageBoxW(nullptr, u"Please install and setup dictionary.", u"Info", MB_OK);
        return;
    }
    std::unique_ptr<Dictionary> made = make_dictionary(slot);
    // The frame takes ownership only after a successful open; otherwise the new object is
    // destroyed on return and no dictionary is open.
    if (made != nullptr && made->open() != 0) {
        frame.dictionary = std::move(made);
        frame.result_view.dictionary = frame.dictionary.get();
        return;
    }
    MessageBoxW(nullptr, u"Selected Dictionary is wrong.", u"Error", MB_ICONERROR);
}

}  // namespace

HMENU find_dictionary_popup(const MainFrame& frame)
{
    // The popup's handle is kept in the button's lParam. The struct starts zeroed, so a failed
    // query gives a null handle.
    TBBUTTONINFOW info{};
    info.cbSize = TBBUTTONINFOW_HANDHELD_SIZE;
    info.dwMask = TBIF_LPARAM;
    SendMessageW(frame.menu_bar, TB_GETBUTTONINFOW, IDM_DICT, reinterpret_cast<LPARAM>(&info));
    return reinterpret_cast<HMENU>(info.lParam);
}

void rebuild_dictionary_menu(MainFrame& frame)
{
    DictionarySlot current{};
    {
        Settings settings;
        HMENU popup = find_dictionary_popup(frame);
        // Deleting by command number leaves the popup's other items alone; numbers without an item
        // are simply not found.
        for (UINT command = CMD_SELECT_DICTIONARY; command <= CMD_SELECT_DICTIONARY_LAST; ++command)
            DeleteMenu(popup, command, MF_BYCOMMAND);
        DictionarySlot slot{};
        for (int i = 0; i < SLOT_COUNT; ++i) {
            if (!settings.is_slot_used(i))
                continue;
            settings.get_slot(slot, i);
            // Unused slots leave gaps in the numbers, not in the list: with slots 0 and 2 used,
            // the items are 5001 and 5003.
            AppendMenuW(popup, MF_STRING, CMD_SELECT_DICTIONARY + i, slot.name);
        }
        const int current_index = settings.current_slot_index();
        CheckMenuRadioItem(popup, CMD_SELECT_DICTIONARY, CMD_SELECT_DICTIONARY_LAST,
                           CMD_SELECT_DICTIONARY + current_index, MF_BYCOMMAND);
        // Copied out because the slot is needed after the Settings object is gone.
        settings.get_slot(current, current_index);
    }  // the Settings object is closed before any dictionary is opened
    // The old dictionary is closed even if the new one then fails to open or is the same one.
    close_dictionary(frame);
    open_slot(frame, current);
}

void select_dictionary(MainFrame& frame, UINT command)
{
    {
        Settings settings;
        HMENU popup = find_dictionary_popup(frame);
        // The check mark carries the choice: it is set here and read back by the loop below.
        // Command 5002 checks the item of slot 1, so current_slot becomes 1.
        CheckMenuRadioItem(popup, CMD_SELECT_DICTIONARY, CMD_SELECT_DICTIONARY_LAST, command, MF_BYCOMMAND);
        for (int i = 0; i < SLOT_COUNT; ++i) {
            MENUITEMINFOW item{};
            item.cbSize = MENUITEMINFOW_HANDHELD_SIZE;
            item.fMask = MIIM_STATE;
            if (!GetMenuItemInfoW(popup, CMD_SELECT_DICTIONARY + i, FALSE, &item))
                continue;
            if (settings.is_slot_used(i) && (item.fState & MFS_CHECKED) != 0)
                settings.record.current_slot = i;
        }
        // Must come before the rebuild, which loads its own Settings and would otherwise see the
        // old current slot.
        settings.save();
    }
    rebuild_dictionary_menu(frame);
}

void delete_dictionary(MainFrame& frame)
{
    {
        Settings settings;
        const int current = settings.current_slot_index();
        DictionarySlot slot{};
        settings.get_slot(slot, current);
        WCHAR question[128];
        wide_format(question, sizeof question / sizeof question[0], u"Do you want to delete %s?", slot.name);
        // Any answer but OK leaves before the slot, the file or the menu is touched.
        if (MessageBoxW(nullptr, question, u"Delete", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
        // The deleted slot's dictionary is still open here; the rebuild below closes it and opens
        // that of the new current slot.
        free_slot(settings, current);
        settings.save();
    }
    rebuild_dictionary_menu(frame);
    DrawMenuBar(frame.main_window);
}
