// The first half of Add: the open-file dialog that chooses the file.
#pragma once

#include <string>

struct MainFrame;

// Units the open-file dialog may fill, NUL included.
inline constexpr int ADD_PATH_UNITS = 256;

// The path chosen, empty when no file was.
std::u16string choose_dictionary_file(MainFrame& frame);
