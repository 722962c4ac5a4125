// Share-mode locks, kept per user.
//
// The handheld's share mode 0 means "no one else may open this file while
// the handle lives"; a non-zero share mode lets readers in together. POSIX has
// no such mode, so every handle takes a whole-file flock() without waiting:
// exclusive for share mode 0, shared otherwise. flock() belongs to the open
// file description, so a second open in the same process conflicts just as
// one in another process does; record locks (fcntl F_SETLK) would not do,
// since they are per process and vanish when any descriptor of the file is
// closed.
//
// The lock is not taken on the file itself: anyone who can read a file can
// flock it, so one user's program holding a shared dictionary would lock
// every other user out of it, and anyone could lock a user out of their own
// files. Instead each user keeps lock files in their private runtime folder
// ("kelmo-locks", see runtime_folder.h), one per locked file, named after its
// device and inode. The promise holds where it matters, among one user's own
// programs and processes, and another user can neither block nor be blocked.
//
// A lock file taken shared (a dictionary read together) is kept when its
// holder goes, so the next reader opens it instead of making it: creating
// and unlinking a file on every open is most of what a one-word lookup
// costs beyond starting the process. There is one per file a user reads.
// An exclusive holder removes its lock file on release: it takes the lock
// exclusively once more, and only if that succeeds (nobody else holds it)
// unlinks the name. A taker that locked a lock file which was unlinked
// meanwhile sees that the name no longer leads to it and starts over; one
// refused in that moment tries again for a few milliseconds, so a closing
// reader never makes another reader look like an exclusive holder.
//
// Without a private runtime folder (neither $XDG_RUNTIME_DIR nor the one in
// the cache folder, see runtime_folder.h), or when the lock file cannot be
// made there, nothing is locked: locking the file itself would hand every
// reader of a shared file a way to lock its owner out.
//
// The user's own files that every process of the user must meet on
// (Setting.dat) are locked in place instead, on the file itself: two
// processes of one user may resolve different runtime folders (one started
// with $XDG_RUNTIME_DIR, one from cron or ssh without it), and lock files in
// two folders exclude no one. Such a file lives in the user's own folder and
// is made readable by its owner alone (see file_api.h), so no one else can
// open it to hold its lock. Where the file system cannot lock files, such a
// file falls back to the per-user lock file.
#pragma once

#include <string>

struct ShareLock {
    int fd = -1;       // the lock file; -1 when the file itself carries the lock, or nothing does
    std::string path;  // the lock file's name
    bool exclusive = false;
};

enum class ShareLockResult { held, refused, failed };

enum class LockPlace { lock_folder, in_place };

// Locks the open file `file_fd` for this handle, exclusively or shared,
// without waiting: `refused` when a conflicting lock is held.
ShareLockResult take_share_lock(int file_fd, bool exclusive, LockPlace place, ShareLock& lock);
// Gives the lock up before the file is closed.
void release_share_lock(ShareLock& lock);
