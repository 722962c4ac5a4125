// The one parser of KDIC's structures, over bytes in memory: the database
// header and the headword pairs of record 0. The reader and the whole-file
// walk (dump, info) both read through these; a data record is expanded by
// kdic_decompress.h for both.
//
// Guarantees: nothing is read outside the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dictionary/kdic_format.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/byte_order.h"

// The PALM_HEADER_BYTES bytes at `header` (zeros past a short file) name a
// KDIC database: false when its creator is not "Kdic". Sets the count of
// records, record 0 included.
inline bool parse_kdic_header(const unsigned char* header, std::uint32_t& record_count)
{
    if (std::memcmp(header + PALM_CREATOR_AT, KDIC_CREATOR, PALM_TAG_BYTES) != 0)
        return false;
    record_count = load_u16be(header + PALM_RECORD_COUNT_AT);
    return true;
}

// The file offset of record i, from the record list at `list`.
inline std::uint32_t kdic_record_offset(const unsigned char* list, std::size_t i)
{
    return load_u32be(list + i * PALM_RECORD_ENTRY_BYTES);
}

// Where the headword pairs start in a file whose record 0 is at
// `record0` and which has `record_count` records.
inline std::uint64_t kdic_headwords_start(std::uint32_t record0, std::uint32_t record_count)
{
    return record0 + KDIC_HEADWORD_LEAD_PER_RECORD * static_cast<std::uint64_t>(record_count - 1) +
           KDIC_HEADWORD_LEAD_BYTES;
}

// Calls visit(i, first, length) for the first string of each of up to
// `count` headword pairs in the cursor's bytes, while that string ends
// within them; a pair whose second string is cut short ends the walk after
// it. Returns the pairs visited. (It steps with pointers: a cursor's own
// position, kept in memory across the visits, made the reader's open a
// tenth slower.)
template <typename Visit>
int for_each_kdic_headword(ByteCursor cursor, int count, Visit visit)
{
    const unsigned char* p = cursor.here();
    const unsigned char* const end = p + cursor.remaining();
    for (int i = 0; i < count; ++i) {
        // headword pair: the first string must end within the headword area
        const unsigned char* zero = ByteCursor::find_zero(p, end);
        if (zero == nullptr)
            return i;
        visit(i, p, static_cast<std::size_t>(zero - p));
        // The second string is not used; cut short, it ends the area.
        const unsigned char* second = ByteCursor::find_zero(zero + 1, end);
        if (second == nullptr)
            return i + 1;
        p = second + 1;
    }
    return count;
}
