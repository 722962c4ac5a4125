/*
 * Turns a list of published windows into the bytes of a record file and back, and searches the
 * parsed result. On the way out the registry's oldest-first list is reversed, encoded and handed
 * over as one whole file. On the way in, a file that cannot be read and bytes that break the
 * format both end as an empty list. Both directions use the same size limits, and a text that
 * cannot be stored travels as STATION_TEXT_ANY and comes back as nullopt. No state is kept between
 * calls.
 */
#include "platform/station/window_record.h"

#include <algorithm>

#include "platform/station/station_bytes.h"
#include "platform/station/station_files.h"
#include "platform/station/station_protocol.h"
#include "platform/station/window_handle.h"

namespace {

// 8 + 8 + 2 + 2 bytes. WINDOW_RECORD_MAX_ENTRY_SIZE starts from the same 20, so the two must
// change together.
constexpr std::size_t ENTRY_FIXED_SIZE = 20;  // two handles, two lengths

// A text's length field: its size, or "too long" for what cannot be recorded.
std::uint16_t recorded_length(const std::u16string& text, std::size_t limit)
{
    // A NUL has to be caught here: the parser refuses a whole record for one, so a single odd
    // title would hide every window of the process.
    if (text.size() > limit || text.find(u'\0') != std::u16string::npos)
        return STATION_TEXT_ANY;
    return static_cast<std::uint16_t>(text.size());
}

void append_entry(std::string& out, const PublishedWindow& entry)
{
    // A text marked STATION_TEXT_ANY adds no units, so the title follows directly after whatever
    // class units there are. Class "Edit" and title "Hi" put the title at 20 + 2 * 4 = 28 and make
    // an entry of 32 bytes.
    std::uint16_t class_length = recorded_length(entry.class_name, STATION_CLASS_NAME_LIMIT);
    std::uint16_t title_length = recorded_length(entry.title, STATION_TITLE_LIMIT);
    std::size_t class_units = class_length == STATION_TEXT_ANY ? 0 : class_length;
    std::size_t title_units = title_length == STATION_TEXT_ANY ? 0 : title_length;
    std::uint8_t bytes[WINDOW_RECORD_MAX_ENTRY_SIZE];
    store_u64le(bytes, window_handle_value(entry.window));
    store_u64le(bytes + 8, window_handle_value(entry.first_child));
    store_u16le(bytes + 16, class_length);
    store_u16le(bytes + 18, title_length);
    if (class_units > 0)
        write_station_text(bytes + ENTRY_FIXED_SIZE, entry.class_name);
    if (title_units > 0)
        write_station_text(bytes + ENTRY_FIXED_SIZE + 2 * class_units, entry.title);
    // Only the filled part is appended; the rest of the buffer is uninitialised.
    out.append(reinterpret_cast<const char*>(bytes), ENTRY_FIXED_SIZE + 2 * (class_units + title_units));
}

// One text of an entry; false when its length field is out of bounds or the
// units run past the end or hold a NUL.
bool take_text(const std::uint8_t* data, std::size_t size, std::size_t& at, std::uint16_t length, std::size_t limit,
               std::optional<std::u16string>& text)
{
    // Tested before the limit because it is a mark and not a count. No units follow it, so `at`
    // stays put.
    if (length == STATION_TEXT_ANY) {
        text.reset();
        return true;
    }
    // The subtraction cannot wrap, since `at` never passes `size`: the parser checks the fixed
    // part first, and each text is checked here before `at` moves.
    if (length > limit || size - at < 2 * std::size_t{length})
        return false;
    text.emplace();
    if (!read_station_text(data + at, length, *text))
        return false;
    at += 2 * std::size_t{length};
    return true;
}

bool text_matches(const std::optional<std::u16string>& recorded, std::optional<std::u16string_view> wanted)
{
    // An empty wanted text is still a condition: it matches a recorded empty text, but not one
    // that is nullopt.
    return !wanted || (recorded && *recorded == *wanted);
}

}  // namespace

std::string encode_window_record(const std::vector<PublishedWindow>& windows)
{
    std::size_t count = std::min(windows.size(), WINDOW_RECORD_ENTRY_LIMIT);
    std::string out(WINDOW_RECORD_HEADER_SIZE, '\0');
    // Valid only until the first append, which may move the string's storage, so the header is
    // completed before the entries.
    auto* header = reinterpret_cast<std::uint8_t*>(out.data());
    store_u32le(header, WINDOW_RECORD_MAGIC);
    store_u16le(header + 4, STATION_PROTOCOL_VERSION);
    store_u16le(header + 6, static_cast<std::uint16_t>(count));
    // Counts back from the newest. With 300 windows, count is 256 and indexes 299 down to 44 are
    // written; the 44 oldest are left out.
    for (std::size_t i = 0; i < count; ++i)
        append_entry(out, windows[windows.size() - 1 - i]);
    return out;
}

std::optional<std::vector<RecordedWindow>> parse_window_record(const std::uint8_t* data, std::size_t size)
{
    // The size test comes first because the loads after it read the header's bytes.
    if (size < WINDOW_RECORD_HEADER_SIZE || size > WINDOW_RECORD_MAX_SIZE || load_u32le(data) != WINDOW_RECORD_MAGIC ||
        load_u16le(data + 4) != STATION_PROTOCOL_VERSION)
        return std::nullopt;
    std::size_t count = load_u16le(data + 6);
    // Checked before the vector is sized by a number taken from the file.
    if (count > WINDOW_RECORD_ENTRY_LIMIT)
        return std::nullopt;
    std::vector<RecordedWindow> windows(count);
    std::size_t at = WINDOW_RECORD_HEADER_SIZE;
    for (RecordedWindow& entry : windows) {
        if (size - at < ENTRY_FIXED_SIZE)
            return std::nullopt;
        entry.window = window_handle_from_value(load_u64le(data + at));
        entry.first_child = window_handle_from_value(load_u64le(data + at + 8));
        std::uint16_t class_length = load_u16le(data + at + 16);
        std::uint16_t title_length = load_u16le(data + at + 18);
        at += ENTRY_FIXED_SIZE;
        // The class must be taken before the title, because taking it moves `at` to where the
        // title starts.
        if (!take_text(data, size, at, class_length, STATION_CLASS_NAME_LIMIT, entry.class_name) ||
            !take_text(data, size, at, title_length, STATION_TITLE_LIMIT, entry.title))
            return std::nullopt;
    }
    // Exactly the entries it counts, nothing after them.
    if (at != size)
        return std::nullopt;
    return windows;
}

const RecordedWindow* match_recorded_window(const std::vector<RecordedWindow>& windows,
                                            std::optional<std::u16string_view> class_name,
                                            std::optional<std::u16string_view> title)
{
    // The result points into the caller's vector and lives no longer than its elements do.
    for (const RecordedWindow& entry : windows)
        if (text_matches(entry.class_name, class_name) && text_matches(entry.title, title))
            return &entry;
    return nullptr;
}

const RecordedWindow* find_recorded_window(const std::vector<RecordedWindow>& windows, HWND window)
{
    // The parser accepts a zero handle in an entry, so without this test a null search could find
    // one.
    if (window == nullptr)
        return nullptr;
    for (const RecordedWindow& entry : windows)
        if (entry.window == window)
            return &entry;
    return nullptr;
}

std::string window_record_path(const std::string& folder, pid_t pid)
{
    return folder + "/" + std::to_string(pid) + ".windows";
}

bool write_window_record(const std::string& folder, pid_t pid, const std::vector<PublishedWindow>& windows)
{
    // Both names carry the process id, so two processes sharing the folder use different files:
    // process 42 has "42.windows" and ".42.windows.new".
    return replace_station_file(window_record_path(folder, pid), folder + "/." + std::to_string(pid) + ".windows.new",
                                encode_window_record(windows));
}

std::vector<RecordedWindow> read_window_record(const std::string& folder, pid_t pid)
{
    std::optional<std::string> bytes = read_station_file(window_record_path(folder, pid), WINDOW_RECORD_MAX_SIZE);
    if (!bytes)
        return {};
    std::optional<std::vector<RecordedWindow>> windows =
        parse_window_record(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    return windows ? std::move(*windows) : std::vector<RecordedWindow>{};
}
