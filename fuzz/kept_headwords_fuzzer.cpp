// The kept headword list's parser, and searches over whatever list it
// accepts: nothing may be read outside the bytes or the list, no search may
// fail to end.
//
// Input: the kept file, whose checksum is set right so that the field
// checks are reached.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/byte_order.h"
#include "search/headword_search.h"
#include "search/kept_headwords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = std::make_shared<std::string>(reinterpret_cast<const char*>(data), size);
    auto* raw = reinterpret_cast<unsigned char*>(bytes->data());
    if (size >= 8)
        store_u64le(raw + size - 8, hash_wide(raw, size - 8));
    KeptHeadwordsKey key;
    HeadwordList list;
    if (!parse_kept_headwords(bytes, raw, size, key, list))
        return 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        (void)list.headword(i);
        (void)list.first_of_part(i);
    }
    for (HeadwordMode mode : {HeadwordMode::prefix, HeadwordMode::glob, HeadwordMode::fuzzy}) {
        HeadwordQuery query;
        query.mode = mode;
        query.pattern = mode == HeadwordMode::glob ? u"a*b?" : u"ab";
        search_headwords(list, query);
    }
    return 0;
}
