// Implemented in user/resource_module.cpp.
// Resources compiled into the program, named by a module instance handle.
//
// The program describes its resources in a table and registers it once; the
// handle it gets back is its instance. Data by type:
// - RT_STRING: one entry per string, named by the string id, data the UTF-16
//   text without NUL (size in bytes);
// - RT_MENU: a MENUTEMPLATEW; RT_DIALOG: a template in the 16-bit layout
//   (platform/user/dialog_template.h);
// - RT_BITMAP: a device-independent bitmap (a BMP file without its 14-byte
//   file header); RT_GROUP_ICON: an icon file (.ico) with its images;
// - RT_RCDATA: raw bytes (the shell's menu-bar layout among them).
#pragma once

#include "platform/user/window_types.h"

#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

// A name or type is an integer (MAKEINTRESOURCEW) or a string, which
// compares without regard to case.
struct ResourceEntry {
    LPCWSTR type;
    LPCWSTR name;
    const void* data;
    DWORD size;
};

// Registers a table that stays alive for the whole run; returns its instance.
HINSTANCE register_resource_module(const ResourceEntry* entries, std::size_t count);

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Copies at most capacity - 1 units and a NUL; returns the units copied, 0
// when the string does not exist.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);
