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
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/pdic_format.h"
#include "dictionary/pdic_parse.h"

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
    // Sets up the index area of `size` bytes, read as lookups reach it, and
    // its cache, keyed by the file and its `header`.
    void adopt_index_area(std::size_t size, const unsigned char* header);
    // Reads the next entry of a block through the PDIC parser, its headword
    // into headword_buffer; false when the block ends here.
    bool read_entry(FileStream& stream, bool version5, PdicEntryFields& entry);
    // One entry into the page.
    void put_entry(const PdicEntryFields& entry, bool version5, PageWriter& out);

    PdicHeaderFields fields;
    // One byte more than the header's maximum, always zero, so a headword
    // cut to the maximum stays terminated.
    std::unique_ptr<unsigned char[]> headword_buffer;
    std::size_t headword_capacity = 0;
    std::size_t text_capacity = 0;
    // One entry's bytes, and a zero byte after its text.
    std::vector<unsigned char> entry_bytes;
    std::unique_ptr<unsigned char[]> block_buffer;
    DWORD block_buffer_size = 0;
};
