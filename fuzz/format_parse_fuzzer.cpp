// The PDIC and KDIC parsers that the readers and the whole-file walk share,
// on arbitrary bytes: a header, then entries (PDIC) or headword pairs
// (KDIC) from the bytes after it. Every field read lies within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dictionary/kdic_parse.h"
#include "dictionary/pdic_parse.h"

namespace {

void check_within(const unsigned char* p, std::size_t length, const std::uint8_t* data, std::size_t size)
{
    if (p < data || p + length > data + size)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A header of a short file reads as zeros past its end, as the readers read it.
    unsigned char header[PDIC_HEADER_BYTES] = {};
    std::memcpy(header, data, size < sizeof header ? size : sizeof header);
    PdicHeaderFields fields;
    parse_pdic_header(header, fields);
    std::uint32_t records = 0;
    parse_kdic_header(header, records);

    // Entries of both versions, one after another until one fails.
    for (bool version5 : {false, true}) {
        ByteCursor cursor(data, size);
        PdicEntryFields entry;
        for (;;) {
            const std::size_t before = cursor.position();
            const PdicEntryRead read = read_pdic_entry(cursor, version5, entry);
            if (read != PdicEntryRead::entry) {
                // A failed read leaves the cursor; the zero length moves past itself.
                if (cursor.position() != before + (read == PdicEntryRead::block_end ? PDIC_ENTRY_LENGTH_BYTES : 0))
                    std::abort();
                if (read != PdicEntryRead::block_end)
                    break;
                continue;
            }
            check_within(entry.tail, entry.tail_length + 1, data, size);
            if (entry.tail[entry.tail_length] != 0)
                std::abort();
            check_within(entry.text, entry.text_length, data, size);
            if (cursor.position() != before + PDIC_ENTRY_LENGTH_BYTES + pdic_entry_rest_bytes(entry.length, version5))
                std::abort();
        }
    }

    const int visited = for_each_kdic_headword(ByteCursor(data, size), 1 << 16,
                                               [&](int, const unsigned char* first, std::size_t length) {
                                                   check_within(first, length + 1, data, size);
                                                   if (first[length] != 0)
                                                       std::abort();
                                               });
    if (visited < 0)
        std::abort();
    return 0;
}
