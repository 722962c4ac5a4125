// The handheld's file functions on POSIX.
//
// Share mode 0 means "no one else may open this file while the handle lives";
// the settings code depends on it: two Settings objects must never both hold
// Setting.dat. How that is kept on POSIX, and why only among one user's
// programs, is told in share_lock.h. A refused open leaves
// ERROR_SHARING_VIOLATION for GetLastError.
//
// Only regular files open (a link is followed to one): a folder, FIFO,
// socket or device is refused with ERROR_ACCESS_DENIED, and never waited for
// (see open_without_waiting.h).
//
// Paths are UTF-16; "/Program Files/Kelmo" and everything under it maps to
// the per-user install folder (see install_folder.h), other paths are host
// paths unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
// Ours, for the user's own files that every process of the user must meet on
// (Setting.dat and the sibling that replaces it): the share-mode lock is
// taken on the file itself, not in the user's lock folder (see share_lock.h),
// and a file the open creates is made readable by its owner alone.
constexpr DWORD FILE_FLAG_LOCK_IN_PLACE = 0x00010000u;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// GetLastError codes the file functions leave.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD attributes, HANDLE template_file);
// Why the calling thread's last CreateFileW failed (ERROR_SUCCESS after one
// that succeeded).
DWORD GetLastError();
void SetLastError(DWORD error);
// Low 32 bits of the size; INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
// Reads until `count` bytes arrived, the file ended or an error occurred;
// `*bytes_read` tells how many arrived. FALSE only on an error or a bad handle.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD bytes_read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD bytes_written, LPOVERLAPPED overlapped);
// Reads up to `count` bytes at `offset` without moving the file pointer,
// one call where a seek and a read would take two; the bytes that arrived
// (fewer at the end of the file or on an error).
DWORD read_file_at(HANDLE file, std::uint64_t offset, LPVOID buffer, DWORD count);
// The host descriptor behind the handle, for mapping the file; -1 for a
// bad handle. It stays the handle's: the caller never closes it.
int host_file_descriptor(HANDLE file);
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
// Gives the file `existing` a second name (link(2)); FALSE when `new_name`
// exists or the file system has no hard links.
BOOL CreateHardLinkW(LPCWSTR new_name, LPCWSTR existing, LPSECURITY_ATTRIBUTES security);
// Replaces the file at `path` whole (see file_replace.h) with `count` bytes
// written through `replacement`, a handle the caller opened for writing on
// the new file `sibling` beside it: flushed, then `before_rename` (may be
// empty), then renamed over `path`, the folder flushed. The handle stays the
// caller's and, after success, holds the file `path` names. FALSE when any
// step failed, the folder's flush included; a failure before the rename
// removes `sibling`.
BOOL replace_file_through_handle(LPCWSTR path, HANDLE replacement, LPCWSTR sibling, LPCVOID bytes, DWORD count,
                                 const std::function<bool()>& before_rename);
// The absolute host path the kernel gives for an open descriptor (which a
// rename or unlink may have left stale), or empty.
std::string descriptor_path(int fd);
// The host path of the file the handle holds, with every link resolved, as
// NUL-terminated UTF-16 in `path` (`capacity` units). Returns its length, or
// 0 when it does not fit or no name leads to that file any more.
DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD capacity, DWORD flags);
