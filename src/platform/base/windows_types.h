// The handheld's scalar and handle types, as the program's code spells them.
// WCHAR is UTF-16 (char16_t): Linux's wchar_t is 32 bits wide and is never used
// for program text.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// Distinct handle types, so that a menu cannot be passed where a window is meant.
#define KELMO_DECLARE_HANDLE(name)                                                                                     \
    struct name##__;                                                                                                   \
    using name = name##__*
KELMO_DECLARE_HANDLE(HWND);
KELMO_DECLARE_HANDLE(HINSTANCE);
KELMO_DECLARE_HANDLE(HMENU);
KELMO_DECLARE_HANDLE(HICON);
KELMO_DECLARE_HANDLE(HBITMAP);
KELMO_DECLARE_HANDLE(HFONT);
KELMO_DECLARE_HANDLE(HBRUSH);
KELMO_DECLARE_HANDLE(HDC);
KELMO_DECLARE_HANDLE(HCURSOR);
KELMO_DECLARE_HANDLE(HRSRC);
KELMO_DECLARE_HANDLE(HGLOBAL);
#undef KELMO_DECLARE_HANDLE
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
