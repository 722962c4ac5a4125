#include "dialogs/option_dialog.h"

#include "dialogs/dialog_support.h"
#include "resources/resource_ids.h"
#include "settings/record_fields.h"

namespace {

// The controls that depend on the icon, in the order they are switched.
constexpr int DEPENDENT_CONTROLS[] = {IDC_VIEWER_SUPPORT, IDC_QUICK_PASTE, IDC_NAVIGATION_GROUP, IDC_QUICK_CHECK,
                                      IDC_ICON_POSITION};

void start(HWND dialog, OptionDialog& options)
{
    Settings settings;
    copy_option_fields_out(settings, options);
    options.init_controls(dialog);
}

void press_ok(HWND dialog, OptionDialog& options)
{
    // Holds the whole record, of which only the option fields are replaced before saving.
    Settings settings;
    options.read_controls(dialog);
    copy_option_fields_in(options, settings);
    settings.save();
}

std::int32_t checked(HWND dialog, int box)
{
    return SendDlgItemMessageW(dialog, box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

// A box shows its option as the program acts on it: the icon, viewer
// support and quick paste are on only at exactly 1, the quick check at any
// value but 0 (a 2 in Setting.dat is clear in the first three, checked in
// the last).
void set_check(HWND dialog, int box, bool on)
{
    SendDlgItemMessageW(dialog, box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

INT_PTR option_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_COMMAND || LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)
        return ok_cancel_dialog_procedure<OptionDialog, start, press_ok>(dialog, message, wparam, lparam);
    // Any click or edit: follow the icon's box.
    if (OptionDialog* options = dialog_data<OptionDialog>(dialog)) {
        options->nav_icon_enabled = checked(dialog, IDC_NAV_ICON);
        options->update_enabling(dialog);
    }
    return TRUE;
}

}  // namespace

void OptionDialog::run(HWND owner, HINSTANCE instance)
{
    run_dialog_template(owner, instance, IDD_OPTION, option_dialog_procedure, reinterpret_cast<LPARAM>(this));
}

void OptionDialog::init_controls(HWND dialog)
{
    init_full_screen_dialog(dialog);
    set_check(dialog, IDC_NAV_ICON, nav_icon_enabled == 1);
    set_check(dialog, IDC_VIEWER_SUPPORT, viewer_support == 1);
    set_check(dialog, IDC_QUICK_PASTE, quick_paste == 1);
    set_check(dialog, IDC_QUICK_CHECK, quick_check != 0);
    SetDlgItemInt(dialog, IDC_ICON_POSITION, static_cast<UINT>(icon_position), FALSE);
    update_enabling(dialog);
}

void OptionDialog::update_enabling(HWND dialog) const
{
    // As the icon's box is drawn: on at exactly 1.
    const BOOL enable = nav_icon_enabled == 1 ? TRUE : FALSE;
    for (int control : DEPENDENT_CONTROLS)
        EnableWindow(GetDlgItem(dialog, control), enable);
}

void OptionDialog::read_controls(HWND dialog)
{
    nav_icon_enabled = checked(dialog, IDC_NAV_ICON);
    viewer_support = checked(dialog, IDC_VIEWER_SUPPORT);
    quick_paste = checked(dialog, IDC_QUICK_PASTE);
    quick_check = checked(dialog, IDC_QUICK_CHECK);
    // Read as unsigned, and with no success flag asked for: an empty box or text that is no number
    // gives 0.
    icon_position = static_cast<std::int32_t>(GetDlgItemInt(dialog, IDC_ICON_POSITION, nullptr, FALSE));
}
