// The index cache's parser, and lookups through whatever facts it accepts
// over an index they may not describe: nothing may be read outside the
// buffers, no lookup may fail to end.
//
// Input: one byte of number width (or pairs, KDIC's) and coding, two bytes
// of cache length, the cache (its checksum set right, so the field checks
// are reached), then the index area.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dictionary/index_cache.h"
#include "dictionary/kdic_kept_index.h"
#include "dictionary/memory_index_source.h"
#include "dictionary/stored_index.h"
#include "platform/base/byte_order.h"

namespace {

// The cache bytes with their checksum made to match.
std::string with_checksum(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 8)
        return bytes;
    const std::size_t body = bytes.size() - 8;
    unsigned char sum[8];
    store_u64le(sum, hash_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), body));
    bytes.replace(body, 8, reinterpret_cast<const char*>(sum), 8);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool wide = (data[0] & 1) != 0;
    const bool pairs = (data[0] & 4) != 0;
    HeadwordCoding coding = (data[0] & 2) != 0 ? HeadwordCoding::bocu1 : HeadwordCoding::bytes_as_units;
    // KDIC's codings for an index of pairs.
    if (pairs)
        coding = (data[0] & 2) != 0 ? HeadwordCoding::shift_jis_counted : HeadwordCoding::bytes_as_units;
    std::size_t cache_size = load_u16le(data + 1);
    data += 3;
    size -= 3;
    if (cache_size > size)
        cache_size = size;
    const std::string cache = with_checksum(data, cache_size);
    IndexFacts facts;
    if (!parse_index_facts(reinterpret_cast<const unsigned char*>(cache.data()), cache.size(), facts))
        return 0;
    // Facts accepted for an index of this size and layout: the reader
    // hands them to its index only then.
    const std::uint8_t* area = data + cache_size;
    const std::size_t area_size = size - cache_size;
    const std::string area_bytes(reinterpret_cast<const char*>(area), area_size);
    if (pairs) {
        // As the KDIC reader takes a table: of this area and coding.
        if (facts.layout.size != area_size || facts.layout.position_width != 0 ||
            facts.layout.coding != static_cast<std::uint8_t>(coding))
            return 0;
        MemoryIndexSource source(area_bytes);
        KdicKeptIndex kept;
        for (const char16_t* word : {u"", u"a", u"m", u"zz", u"\u00E9", u"\u3042", u"\uFFFF"}) {
            int entry = -1;
            if (kept.choose(source, coding, facts, word, entry) == KdicKeptIndex::Outcome::chosen &&
                (entry < 0 || static_cast<std::uint32_t>(entry) >= facts.known))
                __builtin_trap();
        }
        return 0;
    }
    const IndexLayout layout{area_size, static_cast<int>(area_size / 3 + 1), wide ? 4 : 2, coding};
    if (facts.layout.size != area_size || facts.layout.position_width != layout.position_width ||
        facts.layout.coding != static_cast<std::uint8_t>(coding))
        return 0;
    StoredIndex index;
    if (!index.adopt_unread(std::make_unique<MemoryIndexSource>(area_bytes), layout))
        return 0;
    index.use_kept_facts(facts);
    for (const char16_t* word : {u"", u"a", u"m", u"zz", u"\u00E9", u"\u3042", u"\uFFFF"}) {
        std::uint32_t position = 0;
        index.choose_position(word, position);
    }
    return 0;
}
