// What the four dialogs share: running a template of the program's
// resources modally, the full-screen set-up, the data object kept in the
// dialog window's user data, the procedure of a dialog closed by OK or
// Cancel, and filling and choosing in combo boxes.
#pragma once

#include "platform/user/windows.h"

// Finds template `template_id` (RT_DIALOG) in `instance` and runs it modally
// with `owner` as parent; returns the dialog's end code, -1 when the
// template is missing.
INT_PTR run_dialog_template(HWND owner, HINSTANCE instance, WORD template_id, DLGPROC procedure, LPARAM data);

// SHInitDialog with SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN |
// SHIDIF_SIPDOWN: the work area, "ok" on the navigation bar, the input
// panel down.
void init_full_screen_dialog(HWND dialog);

template <typename Data>
Data* dialog_data(HWND dialog)
{
    return reinterpret_cast<Data*>(GetWindowLongW(dialog, GWL_USERDATA));
}

inline void keep_dialog_data(HWND dialog, LPARAM data)
{
    SetWindowLongW(dialog, GWL_USERDATA, data);
}

// The procedure of a dialog closed by OK or Cancel, with a `Data` object
// passed to its run: at WM_INITDIALOG the object is kept in the dialog and
// `start` fills the controls; OK runs `press_ok` and ends the dialog with
// IDOK, Cancel ends it with IDCANCEL. Other commands are left unhandled.
template <typename Data, void (*start)(HWND, Data&), void (*press_ok)(HWND, Data&)>
INT_PTR ok_cancel_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        keep_dialog_data(dialog, lparam);
        start(dialog, *reinterpret_cast<Data*>(lparam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            if (Data* data = dialog_data<Data>(dialog)) {
                press_ok(dialog, *data);
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// Puts `text` at `position` of combo box `box`'s list.
inline void insert_combo_text(HWND dialog, int box, int position, const WCHAR* text)
{
    SendDlgItemMessageW(dialog, box, CB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
}

inline void select_combo_item(HWND dialog, int box, int position)
{
    SendDlgItemMessageW(dialog, box, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}
