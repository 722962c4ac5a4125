// The user's private folders: one for what lives as long as the session
// (the station's sockets and records, the share-mode lock files), one for
// what can be made again (the kept dictionary indexes).
//
// Rule: $XDG_RUNTIME_DIR when it is an absolute path to a real directory
// (not a link) owned by our effective user that no one else may write to;
// otherwise "kelmo-runtime" (mode 0700) in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), made when missing. The cache folder must
// itself be ours and closed to others' writes, or anyone could swap the
// folder under us. Empty when neither can be had; callers then say so.
#pragma once

#include <string>

std::string private_runtime_folder();

// The user's private folder for what can be made again: "kelmo" (mode 0700)
// in the cache folder ($XDG_CACHE_HOME, else ~/.cache), made when missing,
// under the same checks of the cache folder as above. Empty when it cannot
// be had.
std::string private_cache_folder();

// Makes `path` a private folder of ours: creates it with mode 0700 when
// missing and accepts it only if it is a real directory owned by our
// effective user with no group or other permission bits. A refused folder is
// left as it is.
bool make_private_folder(const std::string& path);
