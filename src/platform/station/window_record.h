// A station's published windows, kept also as the file "<pid>.windows" in the
// station folder, so that other processes find them without asking: a
// stopped or busy process is found as quickly as a running one.
//
// The file, every number little-endian:
//   u32 WINDOW_RECORD_MAGIC, u16 version (STATION_PROTOCOL_VERSION), u16 count,
//   then `count` entries, the latest published first:
//     u64 window, u64 first child (0 for none),
//     u16 class length, u16 title length, class units, title units (UTF-16)
// A length of STATION_TEXT_ANY marks a text too long to record (or holding a
// NUL); such a window matches only a search that takes any text there. A
// record that breaks any of this is refused whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/station/station.h"
#include "platform/station/window_registry.h"

constexpr std::uint32_t WINDOW_RECORD_MAGIC = 0x4E49574B;  // "KWIN"
constexpr std::size_t WINDOW_RECORD_HEADER_SIZE = 8;
constexpr std::size_t WINDOW_RECORD_ENTRY_LIMIT = 256;
constexpr std::size_t WINDOW_RECORD_MAX_ENTRY_SIZE = 20 + 2 * (STATION_CLASS_NAME_LIMIT + STATION_TITLE_LIMIT);
constexpr std::size_t WINDOW_RECORD_MAX_SIZE =
    WINDOW_RECORD_HEADER_SIZE + WINDOW_RECORD_ENTRY_LIMIT * WINDOW_RECORD_MAX_ENTRY_SIZE;

struct RecordedWindow {
    HWND window = nullptr;
    HWND first_child = nullptr;
    std::optional<std::u16string> class_name;  // nullopt: too long to record
    std::optional<std::u16string> title;
};

// `windows` oldest first, as the registry holds them; the latest
// WINDOW_RECORD_ENTRY_LIMIT go into the record.
std::string encode_window_record(const std::vector<PublishedWindow>& windows);
// nullopt when the bytes are not a record.
std::optional<std::vector<RecordedWindow>> parse_window_record(const std::uint8_t* data, std::size_t size);

// The first entry (the latest published) whose class and title equal the
// given ones; nullopt for either matches any.
const RecordedWindow* match_recorded_window(const std::vector<RecordedWindow>& windows,
                                            std::optional<std::u16string_view> class_name,
                                            std::optional<std::u16string_view> title);
const RecordedWindow* find_recorded_window(const std::vector<RecordedWindow>& windows, HWND window);

std::string window_record_path(const std::string& folder, pid_t pid);
bool write_window_record(const std::string& folder, pid_t pid, const std::vector<PublishedWindow>& windows);
// Empty when the process has no record or it is not one.
std::vector<RecordedWindow> read_window_record(const std::string& folder, pid_t pid);
