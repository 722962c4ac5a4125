// The kept indexes on disk: one small file per dictionary in the user's
// private cache folder ($XDG_CACHE_HOME/kelmo, see runtime_folder.h), named
// by a hash of the dictionary's path and written whole through a sibling
// and a rename.
//
// Rules, so that a cache is never wrong, only missing:
// - it is taken only on a file system that tells a changed file by its
//   identity: stable inode numbers and times in nanoseconds;
// - its identity (device, inode, size, both times, a hash of the header and
//   of the index area's first and last pages) and the reader's layout must
//   match the file as the reader holds it;
// - an identity taken less than INDEX_CACHE_MARGIN_NS after the file's last
//   change is not trusted (a change within the same tick of the file
//   system's clock would leave the times as they were): such facts are
//   neither kept nor used;
// - a run turns it off with KELMO_NO_CACHE (any value but empty) or
//   disable_index_cache() (the tool's --no-cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/index_cache.h"
#include "platform/base/windows_types.h"

inline constexpr std::int64_t INDEX_CACHE_MARGIN_NS = 1'000'000'000;
// No cache file is read past this size (a 2-million-entry index needs 250 KB).
inline constexpr std::size_t INDEX_CACHE_MAX_BYTES = 64u << 20;

bool index_cache_enabled();
void disable_index_cache();

// The cache of one dictionary's index as the reader holds the file.
class IndexCacheFile {
public:
    // Looks for the cache of the file `file` holds, whose header is
    // `header` and whose index has `layout`. False when no cache can be
    // kept for it (turned off, no private folder, a file system that
    // cannot tell changes, an unreadable file); facts() then stays unused.
    bool attach(HANDLE file, const unsigned char* header, std::size_t header_size, const CachedIndexLayout& layout);
    // True when a cache of this very file was found: facts() are its.
    // Otherwise facts() are empty ones with the file's identity, to be grown.
    bool matched() const { return matched_; }
    IndexFacts& facts() { return facts_; }
    const IndexFacts& facts() const { return facts_; }
    // The facts as the file's cache from now on, unless they were taken
    // within the margin of the file's last change. False when it was not
    // written.
    bool save();
    // Where the cache file is, for `info`.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    IndexFacts facts_;
    bool matched_ = false;
};

// The cache file named `suffix` of the file the handle holds, in the
// private cache folder; empty without one.
std::string cache_file_path(HANDLE file, const char* suffix);
// The same for the file at the resolved host path `host_path`.
std::string cache_file_path_of(const std::string& host_path, const char* suffix);
// A cache file's bytes, if it is a regular file of ours of at most
// INDEX_CACHE_MAX_BYTES.
bool read_cache_file(const std::string& path, std::string& bytes);
// The same file open for reading, with its size; -1 when it is not one.
int open_cache_file(const std::string& path, std::size_t& size);
// Writes a cache file whole, through a sibling and a rename.
bool write_cache_file(const std::string& path, std::string_view bytes);

// The identity of the file the handle holds; false on a file system that
// cannot tell changes by it, or when the file cannot be read.
bool take_file_identity(HANDLE file, const unsigned char* header, std::size_t header_size, const CachedIndexLayout& layout,
                        FileIdentity& identity, std::int64_t& taken_ns);
// The same for the file open through the host descriptor `fd`.
bool take_file_identity(int fd, const unsigned char* header, std::size_t header_size, const CachedIndexLayout& layout,
                        FileIdentity& identity, std::int64_t& taken_ns);
// True when facts taken at `taken_ns` are past the margin of the file's
// last change.
bool is_past_margin(const FileIdentity& identity, std::int64_t taken_ns);
