/*
 * Asks for the details of a new dictionary and stores them as a settings slot. run keeps the path
 * in the object, because the controls exist only once WM_INITDIALOG calls init_controls through
 * start. OK goes through press_ok, which looks for a free slot, has read_controls build the record
 * and saves it.
 */
#include "dialogs/add_dictionary_dialog.h"

#include "dialogs/dialog_support.h"
#include "dictionary/dictionary.h"
#include "platform/base/wide_string.h"
#include "resources/resource_ids.h"
#include "settings/settings.h"
#include "settings/slot_rules.h"

namespace {

// Position in a list is the code stored.
constexpr const WCHAR* ENCODING_TEXTS[] = {u"Western", u"Japanese", u"UNICODE"};
constexpr const WCHAR* TYPE_TEXTS[] = {u"PDIC", u"KDIC"};

int selection(HWND dialog, int box)
{
    return static_cast<int>(SendDlgItemMessageW(dialog, box, CB_GETCURSEL, 0, 0));
}

void start(HWND dialog, AddDictionaryDialog& adding)
{
    adding.init_controls(dialog);
}

void press_ok(HWND dialog, AddDictionaryDialog& adding)
{
    Settings settings;
    const int free_slot = first_free_slot(settings);
    // Nothing is read or saved when every slot is taken. The dialog still closes after the
    // message, because the shared procedure ends it as soon as press_ok returns.
    if (free_slot < 0) {
        MessageBoxW(nullptr, NO_FREE_SLOT_TEXT, u"Error", MB_ICONERROR | MB_OK);
        return;
    }
    adding.read_controls(dialog);
    settings.set_slot(adding.slot, free_slot);
    settings.save();
}

}  // namespace

int AddDictionaryDialog::run(HWND owner_window, HINSTANCE instance, const WCHAR* path)
{
    owner = owner_window;
    wide_copy(file_path, SLOT_PATH_UNITS, path);
    run_dialog_template(owner, instance, IDD_ADD_DICTIONARY,
                        ok_cancel_dialog_procedure<AddDictionaryDialog, start, press_ok>,
                        reinterpret_cast<LPARAM>(this));
    return 1;
}

void AddDictionaryDialog::init_controls(HWND dialog)
{
    init_full_screen_dialog(dialog);
    for (int i = 0; i < 3; ++i) {
        insert_combo_text(dialog, IDC_INDEX_ENCODING, i, ENCODING_TEXTS[i]);
        insert_combo_text(dialog, IDC_TERM_ENCODING, i, ENCODING_TEXTS[i]);
    }
    for (int i = 0; i < 2; ++i)
        insert_combo_text(dialog, IDC_DICTIONARY_TYPE, i, TYPE_TEXTS[i]);
    SetDlgItemTextW(dialog, IDC_DICTIONARY_PATH, file_path);
    SetDlgItemTextW(dialog, IDC_DICTIONARY_NAME, u"Alias");
    // The codes double as list positions, so the entries have to be inserted before one can be
    // selected.
    select_combo_item(dialog, IDC_INDEX_ENCODING, ENCODING_WESTERN);
    select_combo_item(dialog, IDC_TERM_ENCODING, ENCODING_JAPANESE);
    select_combo_item(dialog, IDC_DICTIONARY_TYPE, DICTIONARY_PDIC);
    // Start and end both 0 put the caret before the name with nothing selected.
    SendDlgItemMessageW(dialog, IDC_DICTIONARY_NAME, EM_SETSEL, 0, 0);
}

void AddDictionaryDialog::read_controls(HWND dialog)
{
    WCHAR path[SLOT_PATH_UNITS];
    WCHAR name[SLOT_NAME_UNITS];
    // The path comes from the box, not from file_path, so what the user typed there counts. Each
    // buffer size includes the NUL, and longer text is cut to fit.
    GetDlgItemTextW(dialog, IDC_DICTIONARY_PATH, path, SLOT_PATH_UNITS);
    GetDlgItemTextW(dialog, IDC_DICTIONARY_NAME, name, SLOT_NAME_UNITS);
    slot = make_slot(name, path, selection(dialog, IDC_INDEX_ENCODING), selection(dialog, IDC_TERM_ENCODING),
                     selection(dialog, IDC_DICTIONARY_TYPE));
}
