/*
 * Builds the names under which stations find each other and turns a folder listing back into
 * process ids. pid_of_socket_name reads back what station_socket_path makes, while the name used
 * for binding starts with a dot and so drops out of the listing.
 */
#include "platform/station/station_folder.h"

#include <dirent.h>

#include <algorithm>

#include "platform/base/runtime_folder.h"
#include "platform/station/station.h"

namespace {

// "<digits>.sock" with a positive pid that fits; 0 otherwise.
pid_t pid_of_socket_name(const char* name)
{
    long long pid = 0;
    const char* p = name;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        // Tested after each digit, so pid cannot overflow however long the name is:
        // 2147483648.sock stops here.
        if (pid > 0x7FFFFFFF)
            return 0;
    }
    if (p == name || std::string(p) != ".sock")
        return 0;
    return static_cast<pid_t>(pid);
}

}  // namespace

std::string station_folder_path()
{
    std::string runtime = private_runtime_folder();
    return runtime.empty() ? std::string() : runtime + "/kelmo";
}

bool prepare_station_folder(const std::string& path)
{
    return make_private_folder(path);
}

std::string station_socket_path(const std::string& folder, pid_t pid)
{
    return folder + "/" + std::to_string(pid) + ".sock";
}

std::string station_new_socket_path(const std::string& folder, pid_t pid)
{
    return folder + "/." + std::to_string(pid) + ".new";
}

std::vector<pid_t> list_station_peers(const std::string& folder)
{
    std::vector<pid_t> pids;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as one without peers.
    if (dir == nullptr)
        return pids;
    while (struct dirent* entry = ::readdir(dir)) {
        if (pid_t pid = pid_of_socket_name(entry->d_name))
            pids.push_back(pid);
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}
