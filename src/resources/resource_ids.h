// Numbers shared by the program's resources, its windows and its commands.
#pragma once

#include "platform/base/windows_types.h"

// Resources.
inline constexpr WORD IDR_MENU_BAR = 1001;  // the menu-bar layout and its menu
inline constexpr WORD IDI_APPLICATION_ICON = 1000;
inline constexpr char16_t TRAY_BITMAP_NAME[] = u"TRAY_BMP";

// Menu-bar buttons.
inline constexpr WORD IDM_FILE = 1002;
inline constexpr WORD IDM_TOOL = 1003;
inline constexpr WORD IDM_HELP = 1007;
inline constexpr WORD IDM_DICT = 1011;

// String table.
inline constexpr WORD IDS_FILE = 4001;
inline constexpr WORD IDS_OPTION = 4002;
inline constexpr WORD IDS_TOOL = 4003;
inline constexpr WORD IDS_EDIT = 4004;
inline constexpr WORD IDS_HELP = 4005;
inline constexpr WORD IDS_DICT = 4010;

// Commands (WM_COMMAND, low 16 bits of wParam).
inline constexpr WORD CMD_EXIT = 2001;
inline constexpr WORD CMD_COPY = 2002;
inline constexpr WORD CMD_PASTE = 2003;
inline constexpr WORD CMD_ABOUT = 2004;
inline constexpr WORD CMD_FONT = 2005;
inline constexpr WORD CMD_ADD_DICTIONARY = 2008;
inline constexpr WORD CMD_DELETE_DICTIONARY = 2009;
inline constexpr WORD CMD_SEARCH = 2011;  // also the Search button's identifier
inline constexpr WORD CMD_OPTION = 2012;
inline constexpr WORD CMD_SELECT_DICTIONARY = 5001;  // plus the slot index
inline constexpr WORD CMD_SELECT_DICTIONARY_LAST = 5005;

// The program's own message to the navigation-bar icon: lParam the MainFrame.
inline constexpr UINT MSG_SET_MAINFRAME = 0x0400 + 50;

// Dialog templates.
inline constexpr WORD IDD_ABOUT = 1008;
inline constexpr WORD IDD_FONT = 1010;
inline constexpr WORD IDD_ADD_DICTIONARY = 1012;
inline constexpr WORD IDD_OPTION = 1019;

// Font dialog: a size box and a face box per font.
inline constexpr int IDC_INDEX_FONT_SIZE = 4006;
inline constexpr int IDC_INDEX_FONT_NAME = 4007;
inline constexpr int IDC_RESULT_FONT_SIZE = 4008;
inline constexpr int IDC_RESULT_FONT_NAME = 4009;
inline constexpr int IDC_QUICK_FONT_SIZE = 1026;
inline constexpr int IDC_QUICK_FONT_NAME = 1027;

// Add-dictionary dialog.
inline constexpr int IDC_DICTIONARY_PATH = 1013;
inline constexpr int IDC_INDEX_ENCODING = 1014;
inline constexpr int IDC_TERM_ENCODING = 1015;
inline constexpr int IDC_DICTIONARY_TYPE = 1016;
inline constexpr int IDC_DICTIONARY_NAME = 1017;

// Option dialog.
inline constexpr int IDC_VIEWER_SUPPORT = 1020;
inline constexpr int IDC_QUICK_PASTE = 1021;
inline constexpr int IDC_NAV_ICON = 1022;
inline constexpr int IDC_NAVIGATION_GROUP = 1023;
inline constexpr int IDC_QUICK_CHECK = 1024;
inline constexpr int IDC_ICON_POSITION = 1025;
