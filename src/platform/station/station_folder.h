// Names inside the station folder: one socket per process, "<pid>.sock".
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

std::string station_socket_path(const std::string& folder, pid_t pid);
// Where a socket is bound before it is renamed into place, so that a socket
// under its real name is always listening.
std::string station_new_socket_path(const std::string& folder, pid_t pid);
// The processes with a socket file in the folder, ascending; others' files ignored.
std::vector<pid_t> list_station_peers(const std::string& folder);
