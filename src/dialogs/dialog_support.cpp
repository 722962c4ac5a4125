#include "dialogs/dialog_support.h"

#include "platform/shell/shell_api.h"

INT_PTR run_dialog_template(HWND owner, HINSTANCE instance, WORD template_id, DLGPROC procedure, LPARAM data)
{
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(template_id), RT_DIALOG);
    if (found == nullptr)
        return -1;
    const auto* layout = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
    return DialogBoxIndirectParamW(instance, layout, owner, procedure, data);
}

void init_full_screen_dialog(HWND dialog)
{
    SHINITDLGINFO info{};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&info);
}
