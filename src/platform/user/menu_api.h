// Implemented in user/menu_model.cpp, qt/popup_menu.cpp.
// Menus: popup menus built in code or loaded from a menu resource, and
// TrackPopupMenuEx, whose chosen item is posted to the owner as WM_COMMAND.
#pragma once

#include "platform/user/window_types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_CHECKED = 0x0008;
constexpr UINT MFT_RADIOCHECK = 0x0200;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using MENUITEMINFO = MENUITEMINFOW;
// The handheld's size of MENUITEMINFOW, accepted in cbSize.
constexpr UINT MENUITEMINFOW_HANDHELD_SIZE = 44;

struct TPMPARAMS;

// A menu resource (RT_MENU) holds this structure: items, and for a popup
// item (MF_POPUP) its own items.
struct MENUTEMPLATEITEM {
    UINT flags;
    UINT id;
    LPCWSTR text;
    const MENUTEMPLATEITEM* popup_items;
    UINT popup_count;
};
struct MENUTEMPLATEW {
    const MENUTEMPLATEITEM* items;
    UINT count;
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params);
BOOL DestroyMenu(HMENU menu);
BOOL DrawMenuBar(HWND window);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
