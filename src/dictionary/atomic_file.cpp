// write_file_atomically: the target replaced whole (see file_replace.h), so
// that no reader ever sees half a dictionary.

#include "dictionary/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/file_identity.h"
#include "platform/base/file_replace.h"

namespace {

// The kernel's own limit on links followed in one path.
constexpr int MAX_LINKS_FOLLOWED = 40;

bool fail(std::string& error, const std::string& what, const std::string& path, const char* reason)
{
    error = "cannot " + what + " " + path + ": " + reason;
    return false;
}

bool fail(std::string& error, const std::string& what, const std::string& path, int code)
{
    return fail(error, what, path, std::strerror(code));
}

// The link's text, taken relative to the folder the link is in.
bool follow_link(std::string& path)
{
    std::vector<char> text(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < text.size()) {
            const std::string target(text.data(), static_cast<std::size_t>(n));
            path = target.front() == '/' ? target : folder_of(path) + "/" + target;
            return true;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

bool resolve_output_file(const std::string& path, std::string& target, std::string& error)
{
    if (path.empty() || path.back() == '/') {
        error = "no file name in \"" + path + "\"";
        return false;
    }
    target = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return fail(error, "write", path, errno);
            // cp, too, refuses to create a file through a dangling link.
            if (links > 0)
                return fail(error, "write", path, "a symbolic link to no file");
            return true;
        }
        if (S_ISLNK(info.st_mode)) {
            if (links >= MAX_LINKS_FOLLOWED || !follow_link(target))
                return fail(error, "write", path, ELOOP);
            continue;
        }
        // A device, FIFO, socket or folder keeps its name: a rename over it
        // would turn it into a plain file.
        if (!S_ISREG(info.st_mode))
            return fail(error, "replace", path, "not a regular file");
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(error, "write", path, errno);
        // faccessat says yes to root for any file; a file without a write
        // bit for anyone was made read-only on purpose, so root is refused
        // too (where cp and install would write over it).
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return fail(error, "write", path, EACCES);
        return true;
    }
}

bool is_same_file(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && same_file(first, second);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path)
{
    if (!resolve_output_file(path, target_, error_))
        return;
    struct stat replaced {};
    const bool replaces = ::stat(target_.c_str(), &replaced) == 0;
    // A name of our own beside the target; O_EXCL makes a clash visible and
    // the mode honours the umask as any new file would.
    for (unsigned attempt = 0; replacement_.fd < 0; ++attempt) {
        replacement_.path = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        replacement_.fd = ::open(replacement_.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (replacement_.fd < 0 && (errno != EEXIST || attempt >= 100)) {
            replacement_.path.clear();
            fail(error_, "create a file beside", path_, errno);
            return;
        }
    }
    // The new file keeps who may read the old one.
    if (replaces && ::fchmod(replacement_.fd, replaced.st_mode & 0777) != 0)
        stop("write", errno);
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (!ok())
        return false;
    if (const int code = write_to_replacement(replacement_, bytes); code != 0)
        return stop("write", code);
    return true;
}

bool AtomicFileWriter::commit()
{
    if (!ok())
        return false;
    const ReplaceResult result = complete_replacement(target_, replacement_);
    // The steps that failed removed the new file; a folder that could not be
    // flushed still holds the new one in place.
    replacement_.fd = -1;
    replacement_.path.clear();
    if (result.in_place())
        return true;
    fail(error_, result.failed == ReplaceStep::rename ? "replace" : "write", path_, result.error);
    return false;
}

bool AtomicFileWriter::stop(const char* what, int code)
{
    fail(error_, what, path_, code);
    discard();
    return false;
}

void AtomicFileWriter::discard()
{
    if (replacement_.fd >= 0)
        ::close(replacement_.fd);
    replacement_.fd = -1;
    if (!replacement_.path.empty())
        ::unlink(replacement_.path.c_str());
    replacement_.path.clear();
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error)
{
    AtomicFileWriter file(path);
    if (file.write(bytes) && file.commit())
        return true;
    error = file.error();
    return false;
}
