// Frames from other processes: parse a stream of them as a station does, and
// check that every frame taken encodes back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/station/station_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        StationFrame frame;
        std::size_t consumed = 0;
        if (parse_station_frame(data, size, frame, consumed) != StationParse::complete)
            break;
        if (consumed == 0 || consumed > size || consumed > STATION_MAX_FRAME_SIZE)
            std::abort();
        std::uint8_t again[STATION_MAX_FRAME_SIZE];
        std::size_t written = encode_station_frame(frame, again, sizeof again);
        if (written != consumed || std::memcmp(again, data, consumed) != 0)
            std::abort();
        data += consumed;
        size -= consumed;
    }
    return 0;
}
