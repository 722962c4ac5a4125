#include "platform/station/station_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/file_replace.h"
#include "platform/base/open_without_waiting.h"

namespace {

// Takes away what is not a regular file: a link itself, never its target.
void remove_odd_file(const std::string& path, bool is_directory)
{
    if (is_directory)
        ::rmdir(path.c_str());
    else
        ::unlink(path.c_str());
}

}  // namespace

std::optional<std::string> read_station_file(const std::string& path, std::size_t limit)
{
    // A FIFO must not make us wait for a writer; O_NOFOLLOW: a link is
    // refused, not followed.
    int fd = open_without_waiting(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            remove_odd_file(path, false);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bool is_directory = S_ISDIR(info.st_mode);
        ::close(fd);
        remove_odd_file(path, is_directory);
        return std::nullopt;
    }
    // Sized by the file, not the limit: most are far smaller.
    std::size_t size = static_cast<std::size_t>(std::min<off_t>(info.st_size, static_cast<off_t>(limit)));
    std::string bytes(size + 1, '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool replace_station_file(const std::string& path, const std::string& aside, const std::string& bytes)
{
    // Whatever sits under our own aside name is ours to clear; O_EXCL then
    // makes sure we write a file of our own making.
    ::unlink(aside.c_str());
    int fd = open_without_waiting(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The records name live windows; after a power cut there are none left
    // to find, so nothing is flushed.
    FileReplacement replacement;
    replacement.fd = fd;
    replacement.path = aside;
    replacement.durable = false;
    return replace_file_whole(path, replacement, bytes).in_place();
}
