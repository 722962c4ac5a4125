#include "platform/base/runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asked each time, not kept: a process that changes its effective user
// (a forked child dropping root) must judge folders as the new user.
uid_t our_user()
{
    return ::geteuid();
}

// A directory of ours that others cannot add to, rename in or remove from.
bool is_ours_and_closed(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == our_user() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool is_ours_and_closed(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && is_ours_and_closed(info);
}

// lstat of `path`, made first as a folder with `mode` when it is missing
// (most runs find it there and need no mkdir).
bool status_made_if_missing(const std::string& path, mode_t mode, struct stat& info)
{
    if (::lstat(path.c_str(), &info) == 0)
        return true;
    if (errno != ENOENT || (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST))
        return false;
    return ::lstat(path.c_str(), &info) == 0;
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
    // lstat: a link planted under the name must not lead us elsewhere.
    struct stat info {};
    if (!status_made_if_missing(path, 0700, info))
        return false;
    // Private: no group or other bit at all, not only no write bit.
    return is_ours_and_closed(info) && (info.st_mode & 077) == 0;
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
    struct stat info {};
    if (!status_made_if_missing(cache, 0700, info) || !is_ours_and_closed(info))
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
