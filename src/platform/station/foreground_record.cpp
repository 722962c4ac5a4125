#include "platform/station/foreground_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/station/window_handle.h"

namespace {

constexpr std::size_t kRecordSize = 8;

std::string record_path(const std::string& folder)
{
    return folder + "/foreground";
}

}  // namespace

bool write_foreground_record(const std::string& folder, HWND window)
{
    std::uint8_t bytes[kRecordSize];
    std::uint64_t value = window_handle_value(window);
    for (std::size_t i = 0; i < kRecordSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));

    // Written under a name of this process, so two writers never share a file.
    std::string aside = folder + "/.foreground." + std::to_string(::getpid());
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ssize_t written;
    do
        written = ::write(fd, bytes, kRecordSize);
    while (written < 0 && errno == EINTR);
    bool complete = written == static_cast<ssize_t>(kRecordSize);
    ::close(fd);
    if (!complete || ::rename(aside.c_str(), record_path(folder).c_str()) != 0) {
        ::unlink(aside.c_str());
        return false;
    }
    return true;
}

HWND read_foreground_record(const std::string& folder)
{
    int fd = ::open(record_path(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // One byte more than a record, to tell a longer file from a record.
    std::uint8_t bytes[kRecordSize + 1];
    ssize_t got;
    do
        got = ::read(fd, bytes, sizeof bytes);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got != static_cast<ssize_t>(kRecordSize))
        return nullptr;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kRecordSize; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return window_handle_from_value(value);
}

void clear_foreground_record(const std::string& folder, HWND window)
{
    if (window != nullptr && read_foreground_record(folder) == window)
        ::unlink(record_path(folder).c_str());
}
