// Implemented in qt/dialog_box.cpp, user/dialog_items.cpp, base/message_box.cpp (the box: qt/message_box.cpp).
// Dialogs from templates, dialog items, and MessageBoxW (platform/base).
//
// A template is structured data in dialog units, converted to device pixels
// with the base units of the dialog's font. Dialogs are modal: the owner is
// disabled while the dialog runs its nested message loop.
#pragma once

#include "platform/base/message_box.h"
#include "platform/user/window_types.h"

constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// One control. `window_class` is "BUTTON", "Edit", "STATIC" or "COMBOBOX";
// `text` may be MAKEINTRESOURCEW(id) for SS_ICON and SS_BITMAP statics,
// naming the picture among the dialog instance's resources. `id` -1 is none.
struct DLGITEMTEMPLATEW {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    int id;
    LPCWSTR window_class;
    LPCWSTR text;
};

struct DLGTEMPLATEW {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    LPCWSTR title;
    WORD point_size;
    LPCWSTR typeface;
    const DLGITEMTEMPLATEW* items;
    WORD cdit;
};
using LPCDLGTEMPLATEW = const DLGTEMPLATEW*;
using DLGTEMPLATE = DLGTEMPLATEW;
using DLGITEMTEMPLATE = DLGITEMTEMPLATEW;
using LPCDLGTEMPLATE = LPCDLGTEMPLATEW;

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// `*translated` is FALSE (and the result 0) when the text is not a number of
// the asked kind within 32 bits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
