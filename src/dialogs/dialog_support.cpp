/*
 * Starts modal dialogs from the program's resources and gives them their full-screen form.
 * run_dialog_template returns before any dialog appears if its template is missing or cannot be
 * read.
 */
#include "dialogs/dialog_support.h"

#include "platform/shell/shell_api.h"
#include "platform/user/dialog_template.h"

INT_PTR run_dialog_template(HWND owner, HINSTANCE instance, WORD template_id, DLGPROC procedure, LPARAM data)
{
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(template_id), RT_DIALOG);
    if (found == nullptr)
        return -1;
    const void* bytes = LockResource(LoadResource(instance, found));
    // May live on the stack, since the modal call below returns only after the dialog has ended.
    DialogTemplateCopy layout;
    if (!read_dialog_template(bytes, SizeofResource(instance, found), layout))
        return -1;
    return DialogBoxIndirectParamW(instance, &layout.layout, owner, procedure, data);
}

void init_full_screen_dialog(HWND dialog)
{
    SHINITDLGINFO info{};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&info);
}
