#include "platform/base/runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory of ours that others cannot add to, rename in or remove from.
bool is_ours_and_closed(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string cache_folder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + "/.cache";
}

}  // namespace

bool make_private_folder(const std::string& path)
{
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat: a link planted under the name must not lead us elsewhere.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

namespace {

// A private folder of ours named `name` in the cache folder.
std::string private_folder_in_cache(const char* name)
{
    std::string cache = cache_folder();
    if (cache.empty())
        return {};
    // The cache folder is the user's to make if it is missing; 0700 as the
    // desktop would make it.
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!is_ours_and_closed(cache))
        return {};
    std::string folder = cache + "/" + name;
    return make_private_folder(folder) ? folder : std::string();
}

}  // namespace

std::string private_runtime_folder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && is_ours_and_closed(runtime))
        return runtime;
    return private_folder_in_cache("kelmo-runtime");
}

std::string private_cache_folder()
{
    return private_folder_in_cache("kelmo");
}
