#include "dictionary/index_cache_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

#include "platform/base/file_api.h"
#include "platform/base/file_replace.h"
#include "platform/base/runtime_folder.h"
#include "platform/base/wide_string.h"

namespace {

// The pages of the index area that go into the identity's hash.
constexpr DWORD HASHED_PAGE = 4096;

bool turned_off = false;

// File systems whose inode numbers may change while the file does not, or
// be reused at once: an identity there says nothing.
bool has_stable_inodes(const struct statfs& fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x65735546:  // FUSE: the inode numbers are the daemon's choice
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
        return false;
    default: return true;
    }
}

std::int64_t nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t now_ns()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// Reads `count` bytes at `offset`; false when fewer arrive.
bool read_whole_at(int fd, std::uint64_t offset, unsigned char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string cache_file_path(HANDLE file, const char* suffix)
{
    WCHAR path[PATH_MAX + 1];
    const DWORD length = GetFinalPathNameByHandleW(file, path, PATH_MAX + 1, 0);
    if (length == 0)
        return {};
    return cache_file_path_of(utf16_to_utf8(std::u16string_view(path, length)), suffix);
}

std::string cache_file_path_of(const std::string& host_path, const char* suffix)
{
    // A hash of the file's path names its cache, so a dictionary rebuilt
    // under the same name finds, and replaces, its old cache.
    if (host_path.empty())
        return {};
    const std::string folder = private_cache_folder();
    if (folder.empty())
        return {};
    const std::uint64_t name =
        hash_bytes(reinterpret_cast<const unsigned char*>(host_path.data()), host_path.size());
    static const char digits[] = "0123456789abcdef";
    std::string file_name(16, '0');
    for (int i = 0; i < 16; ++i)
        file_name[static_cast<std::size_t>(i)] = digits[(name >> (60 - 4 * i)) & 0xF];
    return folder + "/" + file_name + suffix;
}

int open_cache_file(const std::string& path, std::size_t& size)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The effective user of the moment, as the runtime folder's checks ask:
    // a process that drops root after its first look must not keep root's.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        static_cast<std::uint64_t>(info.st_size) > INDEX_CACHE_MAX_BYTES) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(info.st_size);
    return fd;
}

bool read_cache_file(const std::string& path, std::string& bytes)
{
    std::size_t size = 0;
    const int fd = open_cache_file(path, size);
    if (fd < 0)
        return false;
    bytes.resize(size);
    const bool whole = read_whole_at(fd, 0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    ::close(fd);
    return whole;
}

bool write_cache_file(const std::string& path, std::string_view bytes)
{
    FileReplacement replacement;
    replacement.path = path + ".XXXXXX";
    replacement.fd = ::mkostemp(replacement.path.data(), O_CLOEXEC);
    if (replacement.fd < 0)
        return false;
    // A cache is made again at will: no flushes.
    replacement.durable = false;
    return replace_file_whole(path, replacement, bytes).in_place();
}

bool index_cache_enabled()
{
    const char* off = std::getenv("KELMO_NO_CACHE");
    return !turned_off && (off == nullptr || off[0] == 0);
}

void disable_index_cache()
{
    turned_off = true;
}

bool take_file_identity(HANDLE file, const unsigned char* header, std::size_t header_size, const CachedIndexLayout& layout,
                        FileIdentity& identity, std::int64_t& taken_ns)
{
    const int fd = host_file_descriptor(file);
    return fd >= 0 && take_file_identity(fd, header, header_size, layout, identity, taken_ns);
}

bool take_file_identity(int fd, const unsigned char* header, std::size_t header_size, const CachedIndexLayout& layout,
                        FileIdentity& identity, std::int64_t& taken_ns)
{
    // The time first: whatever changes the file after it shows in what follows.
    taken_ns = now_ns();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified_ns = nanoseconds(info.st_mtim);
    identity.changed_ns = nanoseconds(info.st_ctim);
    // Whole seconds in both times: a file system that keeps no finer ones,
    // where two changes within a second look like one.
    if (info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0)
        return false;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0 || !has_stable_inodes(fs))
        return false;
    std::uint64_t hash = hash_bytes(header, header_size);
    unsigned char page[HASHED_PAGE];
    const std::size_t first = layout.size < HASHED_PAGE ? static_cast<std::size_t>(layout.size) : HASHED_PAGE;
    if (!read_whole_at(fd, layout.offset, page, first))
        return false;
    hash = hash_bytes(page, first, hash);
    if (!read_whole_at(fd, layout.offset + layout.size - first, page, first))
        return false;
    identity.content = hash_bytes(page, first, hash);
    return true;
}

bool is_past_margin(const FileIdentity& identity, std::int64_t taken_ns)
{
    const std::int64_t last_change =
        identity.modified_ns > identity.changed_ns ? identity.modified_ns : identity.changed_ns;
    return taken_ns - last_change >= INDEX_CACHE_MARGIN_NS;
}

bool IndexCacheFile::attach(HANDLE file, const unsigned char* header, std::size_t header_size,
                            const CachedIndexLayout& layout)
{
    matched_ = false;
    facts_ = IndexFacts{};
    if (!index_cache_enabled())
        return false;
    if (!take_file_identity(file, header, header_size, layout, facts_.identity, facts_.identity_taken_ns))
        return false;
    facts_.layout = layout;
    path_ = cache_file_path(file, ".index");
    if (path_.empty())
        return false;
    IndexFacts kept;
    std::string bytes;
    if (read_cache_file(path_, bytes) &&
        parse_index_facts(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kept) &&
        kept.identity == facts_.identity && kept.layout == layout &&
        is_past_margin(kept.identity, kept.identity_taken_ns)) {
        facts_ = std::move(kept);
        matched_ = true;
    }
    return true;
}

bool IndexCacheFile::save()
{
    if (path_.empty() || !is_past_margin(facts_.identity, facts_.identity_taken_ns))
        return false;
    return write_cache_file(path_, encode_index_facts(facts_));
}
