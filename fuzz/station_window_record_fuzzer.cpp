// Window records other processes left in the station folder: parse them as a
// station does, and check that every record taken encodes back to its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/station/window_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<std::vector<RecordedWindow>> record = parse_window_record(data, size);
    if (!record)
        return 0;
    // Back as the registry would hold them: oldest first, with the texts a
    // record could not hold made too long again.
    std::vector<PublishedWindow> windows;
    for (auto entry = record->rbegin(); entry != record->rend(); ++entry) {
        std::u16string too_long(STATION_TITLE_LIMIT + 1, u'x');
        windows.push_back(PublishedWindow{entry->window, entry->class_name.value_or(too_long),
                                          entry->title.value_or(too_long), entry->first_child});
        match_recorded_window(*record, entry->class_name, entry->title);
    }
    std::string again = encode_window_record(windows);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
