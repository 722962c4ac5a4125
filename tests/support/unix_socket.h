// A plain client connection to a station socket, for bytes no station would send.
#pragma once

#include <string>

// The connected descriptor, or -1.
int connect_unix_socket(const std::string& path);
