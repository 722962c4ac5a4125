#include "platform/station/station_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/station/station.h"

namespace {

// A real directory of ours that nobody else may enter.
bool is_private_directory(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// "<digits>.sock" with a positive pid that fits; 0 otherwise.
pid_t pid_of_socket_name(const char* name)
{
    long long pid = 0;
    const char* p = name;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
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
    // XDG_RUNTIME_DIR is the session's private folder; trust it only if it is ours.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid())
        return std::string(runtime) + "/kelmo";
    return "/tmp/kelmo-" + std::to_string(::geteuid());
}

bool prepare_station_folder(const std::string& path)
{
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat: a link planted under our name must not lead us elsewhere.
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return is_private_directory(info);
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
