// The kept outcome of content detection, as read back from the cache
// folder: any bytes, with the checksum set right now and then so that the
// field checks are reached.
#include <cstdint>
#include <string>

#include "kelmo-dict/detection_cache.h"
#include "platform/base/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() > 8 && (bytes[0] & 1) != 0) {
        unsigned char sum[8];
        const std::size_t body = bytes.size() - 8;
        store_u64le(sum, hash_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), body));
        bytes.replace(body, 8, reinterpret_cast<const char*>(sum), 8);
    }
    FileIdentity identity;
    std::int64_t taken = 0;
    DetectedCodings found;
    if (parse_detection(bytes, identity, taken, found)) {
        // What it accepted must be written back as the same bytes.
        if (encode_detection(identity, taken, found) != bytes)
            __builtin_trap();
    }
    return 0;
}
