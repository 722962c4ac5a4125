// The reader of PDIC files: version 4 (8-bit Western or Shift-JIS text) and
// version 5 (BOCU-1).
//
// `open` reads the header; the index area is read and kept as stored as
// lookups reach it, with where each data block's first headword lies;
// `lookup` reads exactly one data block and writes all of its entries. Guarantees beyond Dictionary's: an
// entry that does not fit its length field or the file ends the page before
// it; headwords and texts longer than the header's maxima are cut to them;
// a page that would overflow is cut at the page end.
#pragma once

#include <cstdint>
#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary/pdic_format.h"

class FileStream;
class PageWriter;

class PdicDictionary final : public Dictionary {
public:
    PdicDictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode = 0);
    PdicDictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding);
    ~PdicDictionary() override;

    int open() override;
    void lookup(WCHAR* page, const WCHAR* word) override;

private:
    std::int16_t header_i16(int offset) const;
    std::int32_t header_i32(int offset) const;
    std::uint64_t index_start() const;
    // Sets up the index area of `size` bytes, read as lookups reach it.
    void adopt_index_area(std::size_t size);
    // One entry of a block into the page; false when the block ends here.
    bool read_entry_v4(FileStream& stream, PageWriter& out);
    bool read_entry_v5(FileStream& stream, PageWriter& out);
    // Reads a headword tail (from byte `prefix` on, through its zero byte)
    // into headword_buffer, counting it against `length`.
    bool read_headword_tail(FileStream& stream, std::uint8_t prefix, std::uint32_t& length);
    // Reads the rest of an entry, `length` bytes, into text_buffer.
    bool read_text(FileStream& stream, std::uint32_t length);

    unsigned char header[PDIC_HEADER_BYTES] = {};
    int generation = 0;  // version & PDIC_GENERATION_MASK
    // Both hold one byte more than the header's maximum, always zero, so a
    // headword or text cut to the maximum stays terminated.
    std::unique_ptr<unsigned char[]> headword_buffer;
    std::size_t headword_capacity = 0;
    std::unique_ptr<unsigned char[]> text_buffer;
    std::size_t text_capacity = 0;
    std::unique_ptr<unsigned char[]> block_buffer;
    DWORD block_buffer_size = 0;
};
