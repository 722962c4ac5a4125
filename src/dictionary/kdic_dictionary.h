// The reader of KDIC files: Palm databases with the creator "Kdic" whose
// record 0 lists the first headword of every text record and whose text
// records are compressed (see kdic_decompress.h).
//
// `open` builds the index from the record list and record 0; `lookup`
// reads one record, expands it, turns its lines into ResultPage form and
// converts it into the page. Guarantees beyond Dictionary's: only bytes
// that were read are used; an index holds the records whose list entry and
// headword are complete; a page keeps what fits of the record's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary/kdic_format.h"

class KdicDictionary final : public Dictionary {
public:
    KdicDictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode = 0);
    KdicDictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding);
    ~KdicDictionary() override;

    int open() override;
    void lookup(WCHAR* page, const WCHAR* word) override;

    // Rewrites NUL-terminated expanded text into ResultPage lines: LF becomes
    // CR LF CR LF, TAB becomes CR LF, backslash n becomes CR LF. Writes into
    // separate storage of `capacity` bytes (NUL included) and stops before a
    // piece that does not fit. Returns the bytes written before the NUL.
    static std::size_t normalize(unsigned char* output, std::size_t capacity, const unsigned char* input);

private:
    void build_index(const unsigned char* list, std::size_t list_entries, std::uint32_t record_count);

    unsigned char palm_header[PALM_HEADER_BYTES] = {};
    // Compressed bytes of one record and a zero byte.
    std::unique_ptr<unsigned char[]> record_buffer;
    // Expanded text, then the normalised text after it.
    std::unique_ptr<unsigned char[]> work_buffer;
};
