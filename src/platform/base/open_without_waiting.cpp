/*
 * Opens a file in two steps, open and then fcntl, and closes the descriptor again when the second
 * step fails.
 */
#include "platform/base/open_without_waiting.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int open_without_waiting(const char* path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        // close() may change errno, so fcntl's error is kept across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
