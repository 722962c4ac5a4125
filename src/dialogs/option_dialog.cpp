#include "dialogs/option_dialog.h"

#include "dialogs/dialog_support.h"
#include "resources/resource_ids.h"
#include "settings/settings.h"

namespace {

// The controls that depend on the icon, in the order they are switched.
constexpr int DEPENDENT_CONTROLS[] = {IDC_VIEWER_SUPPORT, IDC_QUICK_PASTE, IDC_NAVIGATION_GROUP, IDC_QUICK_CHECK,
                                      IDC_ICON_POSITION};

void start(HWND dialog, LPARAM data)
{
    Settings settings;
    keep_dialog_data(dialog, data);
    auto* options = reinterpret_cast<OptionDialog*>(data);
    const SettingsRecord& record = settings.record;
    options->nav_icon_enabled = record.nav_icon_enabled;
    options->viewer_support = record.viewer_support;
    options->quick_paste = record.quick_paste;
    options->quick_check = record.quick_check;
    options->icon_position = record.icon_position;
    options->init_controls(dialog);
}

void press_ok(HWND dialog, OptionDialog& options)
{
    Settings settings;
    options.read_controls(dialog);
    SettingsRecord& record = settings.record;
    record.nav_icon_enabled = options.nav_icon_enabled;
    record.viewer_support = options.viewer_support;
    record.quick_paste = options.quick_paste;
    record.quick_check = options.quick_check;
    record.icon_position = options.icon_position;
    settings.save();
    EndDialog(dialog, IDOK);
}

std::int32_t checked(HWND dialog, int box)
{
    return SendDlgItemMessageW(dialog, box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void set_check(HWND dialog, int box, std::int32_t value)
{
    SendDlgItemMessageW(dialog, box, BM_SETCHECK, static_cast<WPARAM>(static_cast<DWORD>(value)), 0);
}

INT_PTR option_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        start(dialog, lparam);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    OptionDialog* options = dialog_data<OptionDialog>(dialog);
    switch (LOWORD(wparam)) {
    case IDOK:
        if (options != nullptr)
            press_ok(dialog, *options);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default:
        // Any click or edit: follow the icon's box.
        if (options != nullptr) {
            options->nav_icon_enabled = checked(dialog, IDC_NAV_ICON);
            options->update_enabling(dialog);
        }
        return TRUE;
    }
}

}  // namespace

void OptionDialog::run(HWND owner, HINSTANCE instance)
{
    run_dialog_template(owner, instance, IDD_OPTION, option_dialog_procedure, reinterpret_cast<LPARAM>(this));
}

void OptionDialog::init_controls(HWND dialog)
{
    init_full_screen_dialog(dialog);
    set_check(dialog, IDC_NAV_ICON, nav_icon_enabled);
    set_check(dialog, IDC_VIEWER_SUPPORT, viewer_support);
    set_check(dialog, IDC_QUICK_PASTE, quick_paste);
    set_check(dialog, IDC_QUICK_CHECK, quick_check);
    SetDlgItemInt(dialog, IDC_ICON_POSITION, static_cast<UINT>(icon_position), FALSE);
    update_enabling(dialog);
}

void OptionDialog::update_enabling(HWND dialog) const
{
    const BOOL enable = nav_icon_enabled != 0 ? TRUE : FALSE;
    for (int control : DEPENDENT_CONTROLS)
        EnableWindow(GetDlgItem(dialog, control), enable);
}

void OptionDialog::read_controls(HWND dialog)
{
    nav_icon_enabled = checked(dialog, IDC_NAV_ICON);
    viewer_support = checked(dialog, IDC_VIEWER_SUPPORT);
    quick_paste = checked(dialog, IDC_QUICK_PASTE);
    quick_check = checked(dialog, IDC_QUICK_CHECK);
    icon_position = static_cast<std::int32_t>(GetDlgItemInt(dialog, IDC_ICON_POSITION, nullptr, FALSE));
}
