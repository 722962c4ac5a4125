/*
 * Maps a regular file read-only in full. Both opens obtain a descriptor and hand it to map, which
 * sets the pointer, size and flag that the destructor and release_before rely on.
 */
#include "kelmo-dict/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/file_api.h"
#include "platform/base/open_without_waiting.h"

MappedFile::~MappedFile()
{
    // The flag is false for an empty file, whose pointer is to a static byte, and after
    // keep_until_exit.
    if (mapped_)
        ::munmap(data_, size_);
}

bool MappedFile::open(const std::string& path, std::string& error)
{
    const int fd = open_without_waiting(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A mapping outlives its descriptor, so the descriptor can be closed at once.
    const bool mapped = map(fd, error);
    ::close(fd);
    return mapped;
}

bool MappedFile::open(HANDLE file, std::string& error)
{
    const int fd = host_file_descriptor(file);
    if (fd < 0) {
        error = std::strerror(EBADF);
        return false;
    }
    return map(fd, error);
}

bool MappedFile::map(int fd, std::string& error)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ > 0) {
        void* mapping = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping == MAP_FAILED) {
            error = std::strerror(errno);
            size_ = 0;
            return false;
        }
        ::madvise(mapping, size_, MADV_SEQUENTIAL);
        data_ = static_cast<unsigned char*>(mapping);
        mapped_ = true;
    } else {
        // mmap refuses a length of zero, so an empty file gets a non-null pointer with size 0.
        static unsigned char empty = 0;
        data_ = &empty;
    }
    return true;
}

void MappedFile::release_before(std::size_t offset) const
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (!mapped_ || page <= 0)
        return;
    // Rounded down to keep the page that holds the offset: with 4096-byte pages, 10000 gives 8192.
    const std::size_t whole = std::min(offset, size_) / static_cast<std::size_t>(page) * static_cast<std::size_t>(page);
    if (whole > 0)
        ::madvise(data_, whole, MADV_DONTNEED);
}
