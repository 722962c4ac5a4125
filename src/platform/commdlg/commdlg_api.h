// Implemented in commdlg/open_file_name.cpp (the presenter: qt/desktop_presenters.cpp).
// The common open-file dialog, on the desktop's file dialog.
#pragma once

#include "platform/user/window_types.h"

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEW;
constexpr DWORD OPENFILENAMEW_HANDHELD_SIZE = 76;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// Filter: pairs of NUL-terminated strings (description, patterns separated
// by ';'), ended by an extra NUL. The chosen path goes to lpstrFile, NUL
// included, only if it fits nMaxFile units; otherwise the call fails.
BOOL GetOpenFileNameW(OPENFILENAMEW* info);
