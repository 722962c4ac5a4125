#include "dialogs/about_dialog.h"

#include "dialogs/dialog_support.h"
#include "resources/resource_ids.h"

namespace {

// A cancel request (Escape) is not handled: only OK closes the box.
INT_PTR about_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: init_full_screen_dialog(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) != IDOK)
            return FALSE;
        EndDialog(dialog, IDOK);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int AboutDialog::run(HWND owner, HINSTANCE instance)
{
    run_dialog_template(owner, instance, IDD_ABOUT, about_dialog_procedure, reinterpret_cast<LPARAM>(this));
    return 1;
}
