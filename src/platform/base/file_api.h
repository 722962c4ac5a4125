// The handheld's file functions on POSIX.
//
// Share mode 0 means "no one else may open this file while the handle lives".
// The settings code depends on it: two Settings objects must never both hold
// Setting.dat. POSIX has no such mode, so each handle takes a whole-file
// flock() without waiting: exclusive for share mode 0, shared otherwise.
// flock() belongs to the open file description, so a second CreateFileW in
// the same process conflicts just as one in another process does; record
// locks (fcntl F_SETLK) would not do, since they are per process and vanish
// when any descriptor of the file is closed.
//
// Paths are UTF-16; "/Program Files/Kelmo" and everything under it maps to
// the per-user install folder (see install_folder.h), other paths are host
// paths unchanged.
#pragma once

#include "platform/base/windows_types.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
// Low 32 bits of the size; INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
// Reads until `count` bytes arrived, the file ended or an error occurred;
// `*bytes_read` tells how many arrived. FALSE only on an error or a bad handle.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD bytes_read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD bytes_written,
               LPOVERLAPPED overlapped);
// Returns the new position's low 32 bits, or INVALID_SET_FILE_POINTER.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
// Cuts the file at the current position.
BOOL SetEndOfFile(HANDLE file);
// Makes what was written durable (fsync).
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE handle);
// Renames `existing` to `new_name` in one step (rename(2)); an existing
// `new_name` is replaced only with MOVEFILE_REPLACE_EXISTING. With
// MOVEFILE_WRITE_THROUGH the new name's folder is flushed as well, so the
// rename survives a power cut; FALSE then also when that flush failed, in
// which case the rename has already happened.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags);
BOOL DeleteFileW(LPCWSTR path);
