// What the four dialogs share: running a template of the program's
// resources modally, the full-screen set-up, the data object kept in the
// dialog window's user data, and filling and choosing in combo boxes.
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

// Puts `text` at `position` of combo box `box`'s list.
inline void insert_combo_text(HWND dialog, int box, int position, const WCHAR* text)
{
    SendDlgItemMessageW(dialog, box, CB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
}

inline void select_combo_item(HWND dialog, int box, int position)
{
    SendDlgItemMessageW(dialog, box, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}
