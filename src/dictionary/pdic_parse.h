// The one parser of PDIC's structures, over bytes in memory: the header, and
// each entry of a data block. The reader and the whole-file walk (dump,
// info) both read through these, and differ only in what they do with a
// field that does not fit: the reader ends its page, the walk names it.
//
// Guarantees: nothing is read outside the bytes given; a failed read of an
// entry leaves the cursor where the entry starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictionary/pdic_format.h"
#include "platform/base/byte_cursor.h"

// The header's fields as stored: the sizes are signed 16-bit numbers.
struct PdicHeaderFields {
    std::uint16_t version = 0;  // the whole field; version & PDIC_GENERATION_MASK is the generation
    int generation = 0;         // PDIC_GENERATION_4 or PDIC_GENERATION_5
    int headword_length = 0;
    int text_length = 0;
    int block_size = 0;
    int index_blocks = 0;
    std::uint8_t type_flags = 0;
    std::uint8_t wide_block_numbers = 0;
    std::int32_t extended_header_length = 0;
};

enum class PdicHeaderCheck {
    ok,
    not_pdic,             // no magic in the title
    unsupported_version,  // neither generation 4 nor 5
    not_bocu1,            // generation 5 without BOCU-1 texts
    negative_size,        // a length, size or count below zero
};

// Reads the PDIC_HEADER_BYTES bytes at `header` (zeros past a short file)
// and checks them in that order; the fields are set as far as the check got.
PdicHeaderCheck parse_pdic_header(const unsigned char* header, PdicHeaderFields& fields);

// Where the index area starts, for a header that passed.
inline std::uint64_t pdic_index_start(const PdicHeaderFields& fields)
{
    return PDIC_HEADER_BYTES + static_cast<std::uint64_t>(fields.extended_header_length);
}
// Where data block 0 starts.
inline std::uint64_t pdic_data_start(const PdicHeaderFields& fields)
{
    return pdic_index_start(fields) +
           static_cast<std::uint64_t>(fields.index_blocks) * static_cast<std::uint64_t>(fields.block_size);
}
// The bytes of each block number in the index: wide when the byte is set.
inline std::size_t pdic_index_number_bytes(std::uint8_t wide_block_numbers)
{
    return wide_block_numbers != 0 ? PDIC_WIDE_BLOCK_NUMBER_BYTES : PDIC_NARROW_BLOCK_NUMBER_BYTES;
}
// The bytes of a data block's leading field, which readers skip: none for
// a wide-numbers byte other than 0 or 1.
inline std::size_t pdic_block_leading_bytes(std::uint8_t wide_block_numbers)
{
    return wide_block_numbers == 0   ? PDIC_NARROW_BLOCK_NUMBER_BYTES
           : wide_block_numbers == 1 ? PDIC_WIDE_BLOCK_NUMBER_BYTES
                                     : 0;
}

// One entry of a data block, pointing into the bytes it was read from. The
// headword is the previous one's first `prefix` bytes, then `tail`; the
// text is every byte after the headword within the entry's length.
struct PdicEntryFields {
    std::uint16_t length = 0;
    std::uint8_t prefix = 0;
    std::uint8_t attribute = 0;
    const unsigned char* tail = nullptr;  // followed by its zero byte
    std::size_t tail_length = 0;
    const unsigned char* text = nullptr;
    std::size_t text_length = 0;
};

enum class PdicEntryRead {
    entry,
    block_end,          // the zero length that closes a block
    no_length,          // the bytes end before the length field
    cut_in_fields,      // the bytes end within the prefix count or attribute
    runs_past,          // the entry's length runs past the bytes
    headword_overruns,  // the headword (or, in version 4, the attribute after it) does not fit the length
};

// The bytes an entry takes after its length field: its length, and the
// prefix count (and in version 5 the attribute) the length does not count.
inline std::size_t pdic_entry_rest_bytes(std::uint16_t length, bool version5)
{
    return length + PDIC_PREFIX_BYTES + (version5 ? PDIC_ATTRIBUTE_BYTES : 0);
}

// Reads the entry at the cursor; moves past it only when one is read (or
// past the zero length of block_end).
PdicEntryRead read_pdic_entry(ByteCursor& cursor, bool version5, PdicEntryFields& entry);
