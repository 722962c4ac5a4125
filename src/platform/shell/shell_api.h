// Implemented in qt/{popup_menu,notification_bubble,input_events,dialog_box,desktop_tray}.cpp.
// The handheld shell: menu bar, input panel, gestures, dialog set-up and
// notifications. The navigation bar is the top-level window of class
// "HHTAskBar" that the platform shows across the top of the screen
// (platform/user/device_geometry.h).
#pragma once

#include "platform/user/window_types.h"

// Menu bar.
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    DWORD clrBk;
};
constexpr DWORD SHMENUBARINFO_HANDHELD_SIZE = 36;

struct TBBUTTONINFOW {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    UINT_PTR lParam;
    LPWSTR pszText;
    int cchText;
};
constexpr UINT TBBUTTONINFOW_HANDHELD_SIZE = 32;
using TBBUTTONINFO = TBBUTTONINFOW;
constexpr UINT TB_GETBUTTONINFOW = 1087;  // WM_USER + 63
constexpr UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOW;
constexpr DWORD TBIF_TEXT = 0x0002;
constexpr DWORD TBIF_STATE = 0x0004;
constexpr DWORD TBIF_STYLE = 0x0008;
constexpr DWORD TBIF_LPARAM = 0x0010;
constexpr DWORD TBIF_COMMAND = 0x0020;
constexpr WORD I_IMAGENONE = 0xFFFE;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;

// Parses the RT_RCDATA resource nToolBarId of hInstRes (16-bit little
// endian: menu id, button count, then per button image, command, state,
// style, caption string id, 0, popup index) and shows the bar in the menu
// bar's rows at the bottom of the screen.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
BOOL SHInitExtraControls();

// Input panel.
struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};
constexpr DWORD SIPINFO_HANDHELD_SIZE = 48;
constexpr UINT SPI_SETSIPINFO = 224;
constexpr UINT SPI_GETSIPINFO = 225;
BOOL SHSipInfo(UINT action, UINT param, void* info, UINT flags);

// Gestures.
struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;
    DWORD dwFlags;
};
constexpr DWORD SHRGINFO_HANDHELD_SIZE = 20;
constexpr DWORD SHRG_RETURNCMD = 0x00000001;
constexpr DWORD GN_CONTEXTMENU = 1000;
// Follows the pressed stylus or left button: a hold, or a right click, is
// GN_CONTEXTMENU; a tap returns 0 and the control still gets its tap.
DWORD SHRecognizeGesture(SHRGINFO* info);

// Dialogs.
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
BOOL SHInitDialog(SHINITDLGINFO* info);

// Notifications.
struct CLSID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using REFCLSID = const CLSID&;
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr DWORD SHNP_INFORM = 0x1B1;
constexpr DWORD SHNP_ICONIC = 0;

struct SHNOTIFICATIONDATA {
    DWORD cbStruct;
    DWORD dwID;
    DWORD npPriority;
    DWORD csDuration;
    HICON hicon;
    DWORD grfFlags;
    CLSID clsid;
    HWND hwndSink;
    LPCWSTR pszHTML;
    LPCWSTR pszTitle;
    LPARAM lParam;
};
constexpr DWORD SHNOTIFICATIONDATA_HANDHELD_SIZE = 56;

// Shows a bubble under the navigation bar with the HTML body (font face and
// size, line breaks, buttons) for csDuration seconds or until removed. An
// added notification with the class and id of a shown one replaces it.
HRESULT SHNotificationAdd(SHNOTIFICATIONDATA* data);
HRESULT SHNotificationRemove(const CLSID* clsid, DWORD id);

// The desktop beyond the handheld. A click on the tray icon that mirrors the
// navigation-bar picture reaches the picture as a tap; while that tap is
// being handled, tap_is_from_desktop_tray is TRUE.
BOOL tap_is_from_desktop_tray();
// Puts the desktop's current selection (what the user has selected in any
// program: the primary selection) on the clipboard as Unicode text. FALSE,
// with the clipboard unchanged, when the desktop has no selection.
BOOL copy_desktop_selection();
