#include "platform/base/share_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/base/file_identity.h"
#include "platform/base/runtime_folder.h"

namespace {

int robust_flock(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc;
}

ShareLockResult flock_result(int fd, int operation)
{
    if (robust_flock(fd, operation) == 0)
        return ShareLockResult::held;
    return errno == EWOULDBLOCK ? ShareLockResult::refused : ShareLockResult::failed;
}

std::string lock_folder()
{
    std::string runtime = private_runtime_folder();
    if (runtime.empty())
        return {};
    std::string folder = runtime + "/kelmo-locks";
    return make_private_folder(folder) ? folder : std::string();
}

// Whether `path` still names the open file `fd`.
bool names_file(const std::string& path, int fd)
{
    struct stat named {};
    struct stat held {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 && same_file(named, held);
}

// A last holder on its way out holds the lock file exclusively for a moment
// (see release_share_lock) and then takes its name away. A refusal is
// therefore tried again for a few milliseconds: it stands only while the
// name stays and the lock stays refused. `gone` tells that the name went,
// so the caller starts over with a new lock file.
ShareLockResult take_unless_leaving(const std::string& path, int fd, int operation, bool& gone)
{
    constexpr int PAUSES = 5;
    gone = false;
    ShareLockResult result = flock_result(fd, operation);
    for (int pause = 0; result == ShareLockResult::refused && pause < PAUSES; ++pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!names_file(path, fd)) {
            gone = true;
            return result;
        }
        result = flock_result(fd, operation);
    }
    return result;
}

}  // namespace

ShareLockResult take_share_lock(int file_fd, bool exclusive, LockPlace place, ShareLock& lock)
{
    lock = ShareLock{};
    const int operation = exclusive ? LOCK_EX : LOCK_SH;
    if (place == LockPlace::in_place) {
        // A file system that cannot lock files (some network or user-space
        // ones) still gets the per-user lock below.
        if (ShareLockResult result = flock_result(file_fd, operation); result != ShareLockResult::failed)
            return result;
    }
    struct stat info {};
    if (::fstat(file_fd, &info) != 0)
        return ShareLockResult::failed;
    std::string folder = lock_folder();
    if (folder.empty())
        return ShareLockResult::held;  // nowhere private to lock: nothing is
    std::string path = folder + "/" + std::to_string(static_cast<unsigned long long>(info.st_dev)) + "-" +
                       std::to_string(static_cast<unsigned long long>(info.st_ino));
    // Each round loses only to a holder that unlinked the name in between,
    // so a few rounds always suffice unless someone keeps interfering.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd;
        do
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return ShareLockResult::held;  // the folder is full or gone: nothing is locked
        bool gone = false;
        ShareLockResult result = take_unless_leaving(path, fd, operation, gone);
        if (result != ShareLockResult::held) {
            ::close(fd);
            if (gone)
                continue;
            return result;
        }
        if (names_file(path, fd)) {
            lock.fd = fd;
            lock.path = std::move(path);
            lock.exclusive = exclusive;
            return ShareLockResult::held;
        }
        ::close(fd);  // unlinked by its last holder after we opened it
    }
    return ShareLockResult::failed;
}

void release_share_lock(ShareLock& lock)
{
    if (lock.fd < 0)
        return;
    // A shared lock file is kept for the next reader. Only a lock nobody
    // else holds may take its name away.
    if (lock.exclusive && robust_flock(lock.fd, LOCK_EX) == 0 && names_file(lock.path, lock.fd))
        ::unlink(lock.path.c_str());
    ::close(lock.fd);
    lock = ShareLock{};
}
