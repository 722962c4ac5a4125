/*
 * Does the file and standard output work of the commands and reports failures on the spot, except
 * in read_at, which leaves that to its caller. An OutputFile opens at its first write or commit
 * and must be committed after the last write. The standard output functions share the first error
 * seen, which is reported once, and command_status_stands uses their result to decide whether lost
 * output fails the command.
 */
#include "kelmo-dict/host_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dictionary/atomic_file.h"
#include "kelmo-dict/tool_messages.h"

bool read_host_file(const std::string& path, std::string& content)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        report_error(path, std::strerror(errno));
        return false;
    }
    content.clear();
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        content.append(chunk, got);
    const bool failed = std::ferror(in);
    // Kept before fclose, which may change errno.
    const int error = errno;
    std::fclose(in);
    if (failed) {
        report_error(path, std::strerror(error ? error : EIO));
        return false;
    }
    return true;
}

// The caller owns the descriptor and must close it; a negative one has already been reported.
int open_host_file(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        report_error(path, std::strerror(errno));
    return fd;
}

// Repeats pread over short and interrupted reads, so a count below length means the file ended:
// asking for 100 bytes with 30 left returns 30. An error gives -1 even if some bytes were read.
long long read_at(int fd, std::uint64_t offset, char* out, std::size_t length)
{
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, out + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

bool check_output_file(const std::string& output, const std::vector<std::string>& inputs)
{
    std::string target, error;
    if (!resolve_output_file(output, target, error)) {
        report_error(error);
        return false;
    }
    for (const std::string& input : inputs) {
        if (is_same_file(output, input)) {
            report_error(output, "is the input " + input + "; the output must be another file");
            return false;
        }
    }
    return true;
}

bool OutputFile::opened()
{
    if (!file_)
        file_.emplace(path_);
    if (file_->ok())
        return true;
    if (!reported_)
        report_error(file_->error());
    reported_ = true;
    return false;
}

bool OutputFile::write(std::string_view bytes)
{
    if (!opened())
        return false;
    // After a failed write opened runs again, this time to report the file's error.
    return file_->write(bytes) || opened();
}

bool OutputFile::commit()
{
    if (!opened())
        return false;
    return file_->commit() || opened();
}

bool write_output_file(const std::string& output, std::string_view bytes)
{
    OutputFile file(output);
    return file.write(bytes) && file.commit();
}

namespace {

// The reason of the first failed write, kept for the one report.
int output_error = 0;
bool output_is_a_receipt = false;

}  // namespace

bool write_standard_output(std::string_view bytes)
{
    errno = 0;
    // Nothing to write may come as a null pointer, which fwrite must not see.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && output_error == 0)
        output_error = errno;
    // This flushes on every call, so a full disk shows early; much output is better passed in
    // large pieces.
    return standard_output_ok();
}

bool standard_output_ok()
{
    static bool reported = false;
    errno = 0;
    if (std::fflush(stdout) != 0 && output_error == 0)
        output_error = errno;
    // Nothing here clears the stream's error flag, so after one failure later calls return false
    // too, without a second report.
    if (!std::ferror(stdout))
        return true;
    if (!reported) {
        report_error("standard output", std::strerror(output_error ? output_error : EIO));
        reported = true;
    }
    return false;
}

void standard_output_is_only_a_receipt()
{
    output_is_a_receipt = true;
}

bool command_status_stands()
{
    // The order matters: standard_output_ok runs first, so a lost receipt is still reported though
    // it does not fail the command.
    return standard_output_ok() || output_is_a_receipt;
}
