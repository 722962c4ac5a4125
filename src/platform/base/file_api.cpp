#include "platform/base/file_api.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/base/file_identity.h"
#include "platform/base/file_replace.h"
#include "platform/base/install_folder.h"
#include "platform/base/open_without_waiting.h"
#include "platform/base/share_lock.h"
#include "platform/base/wide_string.h"

namespace {

// Has no destructor that closes fd, so whoever takes an object out of the table must release the
// lock and close the descriptor, as CloseHandle does.
struct FileObject {
    int fd = -1;
    ShareLock lock;
};

// The open files by handle. A handle is a number the table hands out once
// and never again, so a closed, stray or forged handle finds nothing and is
// refused instead of being read through; a handle closed while another file
// took its memory cannot reach that file either.
class FileTable {
public:
    // Takes ownership of the object. Handles run 0x10000, 0x10004, 0x10008 and so on; next_ only
    // grows, which is what keeps a number from coming back.
    HANDLE add(std::unique_ptr<FileObject> object)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const std::uintptr_t handle = next_;
        next_ += HANDLE_STEP;
        files_.emplace(handle, std::move(object));
        return reinterpret_cast<HANDLE>(handle);
    }
    // The pointer is borrowed: the table still owns the object, and the mutex is already free when
    // the caller uses it. It stays valid until take() removes the handle, so a handle must not be
    // closed while another thread is still using it. Adding other files does no harm, as a rehash
    // moves the unique_ptr but not the object.
    FileObject* find(HANDLE handle)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto it = files_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == files_.end() ? nullptr : it->second.get();
    }
    // Looks up and erases under one hold of the mutex, so when two threads close the same handle,
    // one gets the object and the other gets null.
    std::unique_ptr<FileObject> take(HANDLE handle)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto it = files_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == files_.end())
            return nullptr;
        std::unique_ptr<FileObject> object = std::move(it->second);
        files_.erase(it);
        return object;
    }

private:
    // Far from null and from INVALID_HANDLE_VALUE.
    static constexpr std::uintptr_t FIRST_HANDLE = 0x10000;
    static constexpr std::uintptr_t HANDLE_STEP = 4;

    // Guards files_ and next_, but not the FileObjects themselves.
    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::unique_ptr<FileObject>> files_;
    std::uintptr_t next_ = FIRST_HANDLE;
};

// Never destroyed: objects that close their files in their destructors may
// outlive every other static.
FileTable& file_table()
{
    // Built on first use, so files can also be opened while other statics are still being
    // initialized.
    static FileTable* table = new FileTable;
    return *table;
}

// One value per thread, so a failed open on one thread does not show up on another. Within these
// functions only CreateFileW and SetLastError change it; the other calls leave the earlier value
// standing.
thread_local DWORD last_error = ERROR_SUCCESS;

DWORD error_of_errno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a FIFO without a reader, a socket
        return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_GEN_FAILURE;
    }
}

// Lets CreateFileW record the reason and return the failure value in one statement. Errno has to
// be read before any cleanup call that may overwrite it.
HANDLE failed_open(DWORD error)
{
    last_error = error;
    return INVALID_HANDLE_VALUE;
}

FileObject* file_object(HANDLE handle)
{
    return file_table().find(handle);
}

// Gives -1 for an unknown disposition, which the caller must test before use. Access with neither
// read nor write opens read-only, as does plain read. Read and write with CREATE_ALWAYS gives
// O_CLOEXEC | O_RDWR | O_CREAT | O_TRUNC; the caller holds O_TRUNC back for later.
int open_flags(DWORD access, DWORD disposition)
{
    int flags = O_CLOEXEC;
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & GENERIC_WRITE) != 0;
    flags |= writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    case OPEN_EXISTING: return flags;
    default: return -1;
    }
}

// The host path of a program path the caller has checked for null.
std::string host_path_of(LPCWSTR path)
{
    return host_path(std::u16string_view(path, wide_length(path)));
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD attributes, HANDLE)
{
    if (path == nullptr)
        return failed_open(ERROR_INVALID_PARAMETER);
    int flags = open_flags(access, disposition);
    if (flags < 0)
        return failed_open(ERROR_INVALID_PARAMETER);
    std::string host = host_path_of(path);
    // Truncation must wait until the lock is held, or a refused opener would
    // still have destroyed the holder's file.
    bool truncate = (flags & O_TRUNC) != 0;
    const bool in_place = (attributes & FILE_FLAG_LOCK_IN_PLACE) != 0;
    int fd = -1;
    ShareLock lock;
    // A file that is replaced by a rename (a settings save) between our
    // open() and our lock is no longer the file the path names, and its
    // lock would exclude no one; open the path again. The holder locks the
    // replacement before renaming it into place, so a retry finds it held.
    for (int attempt = 0; fd < 0; ++attempt) {
        if (attempt == 4)
            return failed_open(ERROR_SHARING_VIOLATION);
        // Without waiting: a FIFO would block here until a writer came.
        fd = open_without_waiting(host.c_str(), flags & ~O_TRUNC, in_place ? 0600 : 0644);
        if (fd < 0)
            return failed_open(error_of_errno(errno));
        // Only a regular file is a file here: a folder, FIFO, socket or
        // device is refused as a folder always was, before it is locked or
        // cut, so a dictionary reader says "no dictionary file" and a
        // Setting.dat that is one is never replaced by a save.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return failed_open(ERROR_ACCESS_DENIED);
        }
        ShareLockResult locked =
            take_share_lock(fd, share_mode == 0, in_place ? LockPlace::in_place : LockPlace::lock_folder, lock);
        if (locked != ShareLockResult::held) {
            ::close(fd);  // held by another handle: share mode refuses us
            return failed_open(locked == ShareLockResult::refused ? ERROR_SHARING_VIOLATION : ERROR_GEN_FAILURE);
        }
        struct stat named {};
        if (::stat(host.c_str(), &named) != 0 || !same_file(named, info)) {
            release_share_lock(lock);
            ::close(fd);
            fd = -1;
        }
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        release_share_lock(lock);
        ::close(fd);
        return failed_open(error_of_errno(error));
    }
    auto object = std::make_unique<FileObject>();
    object->fd = fd;
    object->lock = std::move(lock);
    last_error = ERROR_SUCCESS;
    return file_table().add(std::move(object));
}

DWORD GetLastError()
{
    return last_error;
}

void SetLastError(DWORD error)
{
    last_error = error;
}

// Splits the size into halves: 5 GiB is 0x140000000, so size_high gets 1 and 0x40000000 is
// returned. Without size_high the caller sees the low half alone.
DWORD GetFileSize(HANDLE handle, LPDWORD size_high)
{
    FileObject* object = file_object(handle);
    struct stat info {};
    if (object == nullptr || ::fstat(object->fd, &info) != 0)
        return INVALID_FILE_SIZE;
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (size_high != nullptr)
        *size_high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

// Repeats read() until count bytes have arrived or the file ends, since one read() may deliver
// less. On an error bytes_read still tells how many bytes reached the buffer before it.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD bytes_read, LPOVERLAPPED)
{
    if (bytes_read != nullptr)
        *bytes_read = 0;
    FileObject* object = file_object(handle);
    if (object == nullptr)
        return FALSE;
    auto* out = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(object->fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (bytes_read != nullptr)
                *bytes_read = done;
            return FALSE;
        }
        if (n == 0)
            break;  // end of file: a short read, not an error
        done += static_cast<DWORD>(n);
    }
    if (bytes_read != nullptr)
        *bytes_read = done;
    return TRUE;
}

DWORD read_file_at(HANDLE handle, std::uint64_t offset, LPVOID buffer, DWORD count)
{
    FileObject* object = file_object(handle);
    if (object == nullptr || offset > static_cast<std::uint64_t>(INT64_MAX))
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        const ssize_t n = ::pread(object->fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // the end of the file, or an error: what arrived counts
        done += static_cast<DWORD>(n);
    }
    return done;
}

int host_file_descriptor(HANDLE handle)
{
    FileObject* object = file_object(handle);
    return object != nullptr ? object->fd : -1;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD bytes_written, LPOVERLAPPED)
{
    if (bytes_written != nullptr)
        *bytes_written = 0;
    FileObject* object = file_object(handle);
    if (object == nullptr)
        return FALSE;
    auto* in = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::write(object->fd, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Leaves the loop without an immediate return, so that bytes_written reports the part
        // already written; the result is then FALSE because done is below count.
        if (n <= 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (bytes_written != nullptr)
        *bytes_written = done;
    return done == count ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distance_high, DWORD method)
{
    FileObject* object = file_object(handle);
    if (object == nullptr)
        return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0)
        return INVALID_SET_FILE_POINTER;
    // Alone, distance is a signed 32-bit offset. With distance_high the two form one signed 64-bit
    // offset, the low half taken as unsigned: high 1 and low 0 is 4294967296, high -1 and low -16
    // is -16.
    off_t offset = distance;
    if (distance_high != nullptr)
        offset = static_cast<off_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distance_high)) << 32) |
                                    static_cast<std::uint32_t>(distance));
    off_t result = ::lseek(object->fd, offset, whence);
    if (result < 0)
        return INVALID_SET_FILE_POINTER;
    if (distance_high != nullptr)
        *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(result) >> 32);
    return static_cast<DWORD>(result);
}

BOOL SetEndOfFile(HANDLE handle)
{
    FileObject* object = file_object(handle);
    if (object == nullptr)
        return FALSE;
    // Seeking by 0 from the current place only reads the position. A position past the end
    // lengthens the file with zero bytes: at 100 in a 40-byte file, it grows to 100.
    off_t position = ::lseek(object->fd, 0, SEEK_CUR);
    return position >= 0 && ::ftruncate(object->fd, position) == 0 ? TRUE : FALSE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    FileObject* object = file_object(handle);
    return object != nullptr && ::fsync(object->fd) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle)
{
    std::unique_ptr<FileObject> object = file_table().take(handle);
    if (object == nullptr)
        return FALSE;
    release_share_lock(object->lock);
    ::close(object->fd);
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags)
{
    if (existing == nullptr || new_name == nullptr)
        return FALSE;
    std::string from = host_path_of(existing);
    std::string to = host_path_of(new_name);
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as an
    // existing name.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && ::lstat(to.c_str(), &info) == 0)
        return FALSE;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FALSE;
    if ((flags & MOVEFILE_WRITE_THROUGH) == 0)
        return TRUE;
    // The rename has already taken effect here, so FALSE means only that the flush failed, not
    // that the old names are back.
    return flush_folder_of(to) == 0 ? TRUE : FALSE;
}

BOOL replace_file_through_handle(LPCWSTR path, HANDLE replacement, LPCWSTR sibling, LPCVOID bytes, DWORD count,
                                 const std::function<bool()>& before_rename)
{
    FileObject* object = file_object(replacement);
    if (object == nullptr || path == nullptr || sibling == nullptr)
        return FALSE;
    FileReplacement file;
    file.fd = object->fd;
    file.path = host_path_of(sibling);
    // The table still owns this descriptor and CloseHandle will close it; closing it elsewhere too
    // could hit an unrelated file that had been given the same number.
    file.keep_open = true;
    file.before_rename = before_rename;
    const ReplaceResult result =
        replace_file_whole(host_path_of(path), file, std::string_view(static_cast<const char*>(bytes), count));
    return result.failed == ReplaceStep::none ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (path == nullptr)
        return FALSE;
    std::string host = host_path_of(path);
    return ::unlink(host.c_str()) == 0 ? TRUE : FALSE;
}

// The new name comes first here, while link() takes the existing one first. link() fails when the
// new name is already taken, so nothing is overwritten.
BOOL CreateHardLinkW(LPCWSTR new_name, LPCWSTR existing, LPSECURITY_ATTRIBUTES)
{
    if (existing == nullptr || new_name == nullptr)
        return FALSE;
    std::string from = host_path_of(existing);
    std::string to = host_path_of(new_name);
    return ::link(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

std::string descriptor_path(int fd)
{
    char target[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, PATH_MAX);
    // A path that fills the buffer may have been cut short.
    if (length <= 0 || length >= PATH_MAX || target[0] != '/')
        return {};
    return std::string(target, static_cast<std::size_t>(length));
}

DWORD GetFinalPathNameByHandleW(HANDLE handle, LPWSTR path, DWORD capacity, DWORD)
{
    FileObject* object = file_object(handle);
    if (object == nullptr || path == nullptr || capacity == 0)
        return 0;
    const std::string target = descriptor_path(object->fd);
    if (target.empty())
        return 0;
    // A file that was unlinked or renamed, or a name that does not survive
    // the trip through UTF-16, must not be mistaken for the held file.
    std::u16string wide = utf8_to_utf16(target);
    struct stat named {};
    struct stat held {};
    if (::stat(utf16_to_utf8(wide).c_str(), &named) != 0 || ::fstat(object->fd, &held) != 0 ||
        !same_file(named, held) || wide.size() >= capacity)
        return 0;
    wide_copy(path, capacity, wide.c_str());
    return static_cast<DWORD>(wide.size());
}
