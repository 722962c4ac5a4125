// The PDIC file layout, as the reader and the writer both see it.
//
// A file is a 256-byte header, an extended header of the length the header
// gives, the index area (block number and first headword of every data
// block, ended by four zero bytes) and the data blocks. A data block opens
// with a field the readers skip, then runs prefix-compressed entries until
// a zero length. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t PDIC_HEADER_BYTES = 256;
// The title, zero-terminated, in the header's first bytes.
inline constexpr std::size_t PDIC_TITLE_BYTES = 100;
// A header names its file with these four bytes somewhere in its title.
inline constexpr char PDIC_MAGIC[] = "PDIC";
inline constexpr std::size_t PDIC_MAGIC_BYTES = 4;
// The magic before the first zero byte of the header's first `size` bytes
// (at most the header's).
inline bool has_pdic_magic(const unsigned char* data, std::size_t size)
{
    const std::size_t limit = size < PDIC_HEADER_BYTES ? size : PDIC_HEADER_BYTES;
    std::size_t length = 0;
    while (length < limit && data[length] != 0)
        ++length;
    const std::string_view title(reinterpret_cast<const char*>(data), length);
    return title.find(std::string_view(PDIC_MAGIC, PDIC_MAGIC_BYTES)) != std::string_view::npos;
}

// Header fields: 16-bit signed lengths and counts, one flag byte each, and
// the 32-bit length of the extended header.
inline constexpr std::size_t PDIC_VERSION_AT = 140;
inline constexpr std::size_t PDIC_HEADWORD_LENGTH_AT = 142;
inline constexpr std::size_t PDIC_TEXT_LENGTH_AT = 144;
inline constexpr std::size_t PDIC_BLOCK_SIZE_AT = 146;
inline constexpr std::size_t PDIC_INDEX_BLOCKS_AT = 148;
inline constexpr std::size_t PDIC_TYPE_FLAGS_AT = 165;
inline constexpr std::size_t PDIC_WIDE_BLOCK_NUMBERS_AT = 180;
inline constexpr std::size_t PDIC_EXTENDED_HEADER_LENGTH_AT = 184;
// The largest value of the header's signed 16-bit fields.
inline constexpr int PDIC_MAX_HEADER_FIELD = 32767;

// The version's second byte is the generation; its low byte is free.
inline constexpr std::uint16_t PDIC_GENERATION_MASK = 0x0F00;
inline constexpr std::uint16_t PDIC_GENERATION_4 = 0x0400;
inline constexpr std::uint16_t PDIC_GENERATION_5 = 0x0500;
// Type flag: the texts are BOCU-1 (always so in version 5).
inline constexpr std::uint8_t PDIC_TYPE_FLAG_BOCU1 = 0x08;

// Block numbers, in the index and in a block's leading field, are 2 bytes,
// or 4 where the wide-numbers byte is 1.
inline constexpr std::size_t PDIC_NARROW_BLOCK_NUMBER_BYTES = 2;
inline constexpr std::size_t PDIC_WIDE_BLOCK_NUMBER_BYTES = 4;
// The index area ends where four zero bytes follow an entry.
inline constexpr std::size_t PDIC_INDEX_END_BYTES = 4;

// An entry: a 16-bit length (0 ends the block), the count of bytes shared
// with the previous headword, the attribute byte before the headword's tail
// in version 5 and after it in version 4, the zero-terminated tail, the
// text. The length counts the bytes after the prefix count, but not the
// attribute byte of version 5.
inline constexpr std::size_t PDIC_ENTRY_LENGTH_BYTES = 2;
inline constexpr std::size_t PDIC_PREFIX_BYTES = 1;
inline constexpr std::size_t PDIC_ATTRIBUTE_BYTES = 1;
inline constexpr std::size_t PDIC_MAX_PREFIX = 255;
