// Where the program's install folder "/Program Files/Kelmo" lives on this host.
//
// The default is $XDG_DATA_HOME/kelmo, else ~/.local/share/kelmo. The launcher
// and tools may point it elsewhere (--data-dir) before any file is opened.
#pragma once

#include <string>
#include <string_view>

// The folder as the program names it.
inline constexpr char16_t PROGRAM_FOLDER[] = u"/Program Files/Kelmo";

void set_install_folder(std::string host_folder);
const std::string& install_folder();
// Creates the folder and its parents, as an installer would; false on failure.
bool create_install_folder();

// Maps a program path (UTF-16) to a host path (UTF-8): the program folder
// prefix, with either slash, becomes the install folder; anything else is
// passed through unchanged.
std::string host_path(std::u16string_view program_path);
