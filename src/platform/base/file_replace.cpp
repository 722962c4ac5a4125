/*
 * Writes a new file through its descriptor, then moves it over the target name. Bytes go in
 * through write_to_replacement, and complete_replacement runs the steps after the last write in a
 * fixed order: flush, close, the caller's hook, rename, folder flush. A step that fails before the
 * rename goes through abandon, which removes the new name and reports the step with its errno.
 */
#include "platform/base/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int write_all(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 leaves errno unset, so it is reported as EIO; looping on it might
        // never end.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Drops the replacement after a failed step: closed unless the caller keeps
// it, and its name taken away.
ReplaceResult abandon(FileReplacement& replacement, ReplaceStep step, int error)
{
    if (!replacement.keep_open && replacement.fd >= 0)
        ::close(replacement.fd);
    // Cleared even with keep_open, where the caller's own copy of the descriptor stays open.
    replacement.fd = -1;
    ::unlink(replacement.path.c_str());
    ReplaceResult result;
    result.failed = step;
    result.error = error;
    return result;
}

int flush(int fd)
{
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

}  // namespace

std::string folder_of(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int flush_folder_of(const std::string& path)
{
    int fd;
    do
        fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    // The error is saved before close, which may overwrite errno.
    const int error = flush(fd);
    ::close(fd);
    return error;
}

int write_to_replacement(const FileReplacement& replacement, std::string_view bytes)
{
    return write_all(replacement.fd, bytes);
}

ReplaceResult complete_replacement(const std::string& target, FileReplacement& replacement)
{
    if (replacement.durable) {
        if (int error = flush(replacement.fd); error != 0)
            return abandon(replacement, ReplaceStep::flush, error);
    }
    if (!replacement.keep_open) {
        const int fd = replacement.fd;
        // Cleared before the close, so that abandon does not close the same descriptor twice when
        // this close fails.
        replacement.fd = -1;
        if (::close(fd) != 0)
            return abandon(replacement, ReplaceStep::close, errno);
    }
    if (replacement.before_rename && !replacement.before_rename())
        return abandon(replacement, ReplaceStep::prepare, 0);
    if (::rename(replacement.path.c_str(), target.c_str()) != 0)
        return abandon(replacement, ReplaceStep::rename, errno);
    ReplaceResult result;
    if (replacement.durable) {
        if (int error = flush_folder_of(target); error != 0) {
            // The rename has already happened, so abandon is not used here: there is no
            // replacement name left to remove.
            result.failed = ReplaceStep::flush_folder;
            result.error = error;
        }
    }
    return result;
}

ReplaceResult replace_file_whole(const std::string& target, FileReplacement& replacement, std::string_view bytes)
{
    if (int error = write_to_replacement(replacement, bytes); error != 0)
        return abandon(replacement, ReplaceStep::write, error);
    return complete_replacement(target, replacement);
}
