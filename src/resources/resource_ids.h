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
