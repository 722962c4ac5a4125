// The reader of KDIC files: Palm databases with the creator "Kdic" whose
// record 0 lists the first headword of every text record and whose text
// records are compressed (see kdic_decompress.h).
//
// `open` builds the index from the record list and record 0, or, where the
// index cache keeps a table of it and an order that bisects, reads only the
// header and the first list entries: the first `lookup` then reads the
// headwords it compares and two list entries (kdic_kept_index.h), and
// anything else that needs the index reads it whole first. `lookup` reads
// one record, expands it, turns its lines into ResultPage form and converts
// it into the page. Guarantees beyond Dictionary's: only bytes
// that were read are used; an index holds the records whose list entry and
// headword are complete; a page keeps what fits of the record's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary/kdic_format.h"
#include "dictionary/kdic_kept_index.h"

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
    HeadwordCoding headword_coding() const;
    IndexLayout area_layout() const;
    // Places record 0's headword area from the first record list entries;
    // false when it holds no byte.
    bool find_headword_area();
    void load_whole_index() override;
    // Reads the record list and the headword area and builds the index.
    void read_whole_index();
    // The chosen record's offset, and the next record's where there is one;
    // false for an empty index.
    bool choose_record(const WCHAR* word, std::uint32_t& start, std::uint32_t& next, bool& has_next);

    unsigned char palm_header[PALM_HEADER_BYTES] = {};
    std::uint32_t record_count = 0;
    // Data records the record list holds, and record 0's headword area.
    int list_count = 0;
    std::uint64_t area_start = 0;
    std::uint64_t area_size = 0;
    // Until the index is read whole: the table of the cache that serves it.
    std::unique_ptr<KdicKeptIndex> kept;
    bool looked_up = false;
    // Compressed bytes of one record and a zero byte.
    std::unique_ptr<unsigned char[]> record_buffer;
    // Expanded text, then the normalised text after it.
    std::unique_ptr<unsigned char[]> work_buffer;
};
