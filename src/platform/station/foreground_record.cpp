/*
 * Keeps one window handle in a small file: writing replaces it, reading turns a missing or wrongly
 * sized record into nullptr, and clearing reads it back before unlinking.
 */
#include "platform/station/foreground_record.h"

#include <unistd.h>

#include <cstdint>

#include "platform/base/byte_order.h"
#include "platform/station/station_files.h"
#include "platform/station/window_handle.h"

namespace {

constexpr std::size_t RECORD_SIZE = 8;

std::string record_path(const std::string& folder)
{
    return folder + "/foreground";
}

}  // namespace

bool write_foreground_record(const std::string& folder, HWND window)
{
    unsigned char record[RECORD_SIZE];
    store_u64le(record, window_handle_value(window));
    // The explicit length keeps zero bytes: a handle value of 0x1234 is stored as 34 12 and six
    // zeros.
    const std::string bytes(reinterpret_cast<const char*>(record), RECORD_SIZE);
    // Written under a name of this process, so two writers never share a file.
    return replace_station_file(record_path(folder), folder + "/.foreground." + std::to_string(::getpid()), bytes);
}

HWND read_foreground_record(const std::string& folder)
{
    std::optional<std::string> bytes = read_station_file(record_path(folder), RECORD_SIZE);
    if (!bytes || bytes->size() != RECORD_SIZE)
        return nullptr;
    return window_handle_from_value(load_u64le(reinterpret_cast<const unsigned char*>(bytes->data())));
}

void clear_foreground_record(const std::string& folder, HWND window)
{
    // Without the null test, a null window would equal the nullptr read from a malformed record,
    // and that file would be removed.
    if (window != nullptr && read_foreground_record(folder) == window)
        ::unlink(record_path(folder).c_str());
}
