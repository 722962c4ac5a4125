/*
 * Mounts a size-limited tmpfs over a TempFolder, so that tests can meet a full or read-only disk
 * without touching the real one.
 */
#include "support/small_filesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

SmallFilesystem::SmallFilesystem(unsigned kilobytes)
{
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFilesystem::~SmallFilesystem()
{
    // Runs before folder_ is destroyed, so the mount is detached before its mount point is
    // deleted.
    if (mounted_)
        ::umount2(folder_.path().c_str(), MNT_DETACH);
}

void SmallFilesystem::fill() const
{
    const int fd = ::open((path() + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {}
    // Single bytes use up a remainder smaller than 512.
    while (::write(fd, block, 1) > 0) {}
    ::close(fd);
}

bool SmallFilesystem::make_read_only() const
{
    return mounted_ && ::mount("tmpfs", path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
