// Which window is in front, shared by every station of the user: the file
// "foreground" in the station folder, holding the handle as 8 little-endian
// bytes. It is replaced whole (written aside, then renamed), so readers see
// the old record or the new one, never a mix.
#pragma once

#include <string>

#include "platform/base/windows_types.h"

bool write_foreground_record(const std::string& folder, HWND window);
// nullptr when there is no record or it is not 8 bytes.
HWND read_foreground_record(const std::string& folder);
// Removes the record if it still names `window`.
void clear_foreground_record(const std::string& folder, HWND window);
