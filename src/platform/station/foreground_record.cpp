#include "platform/station/foreground_record.h"

#include <unistd.h>

#include <cstdint>

#include "platform/station/station_files.h"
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
    std::string bytes(kRecordSize, '\0');
    std::uint64_t value = window_handle_value(window);
    for (std::size_t i = 0; i < kRecordSize; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    // Written under a name of this process, so two writers never share a file.
    return replace_station_file(record_path(folder), folder + "/.foreground." + std::to_string(::getpid()), bytes);
}

HWND read_foreground_record(const std::string& folder)
{
    std::optional<std::string> bytes = read_station_file(record_path(folder), kRecordSize);
    if (!bytes || bytes->size() != kRecordSize)
        return nullptr;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kRecordSize; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>((*bytes)[i])) << (8 * i);
    return window_handle_from_value(value);
}

void clear_foreground_record(const std::string& folder, HWND window)
{
    if (window != nullptr && read_foreground_record(folder) == window)
        ::unlink(record_path(folder).c_str());
}
