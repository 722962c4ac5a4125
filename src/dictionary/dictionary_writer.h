// The writer of PDIC (version 4 and 5) and KDIC dictionary files.
//
// Entries come as already-encoded byte strings (Western or Shift-JIS bytes,
// or BOCU-1 for PDIC version 5); the writer never converts text. Guarantees:
// - the same entries and options always give byte-identical files;
// - entries are stored sorted by their headword bytes (unsigned, stable, so
//   equal headwords keep their given order), unless keep_order is set. The
//   readers choose a block by comparing UTF-16 headwords; Western and BOCU-1
//   bytes sort in that order, Shift-JIS bytes do not, so a caller writing
//   Shift-JIS sorts by the UTF-16 headwords itself and sets keep_order;
// - equal headwords stay in one block or record where the page allows, as a
//   lookup shows only the last block whose first headword is not greater;
// - every file written is one that the readers in this folder take whole:
//   header lengths cover every headword and text, each block or record fits
//   the readers' page of RESULT_PAGE_UNITS units;
// - anything the format cannot hold (an empty headword, a zero byte, a field
//   too long for its length field, too many blocks or records) makes the call
//   return false with a sentence in `error` naming the entry; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/atomic_file.h"
#include "dictionary/pdic_format.h"

struct WriterEntry {
    std::string headword;  // encoded bytes, not empty, no zero byte
    std::string text;      // encoded bytes, no zero byte; line breaks as CR LF
};

// The block sizes the PDIC writer makes.
inline constexpr int PDIC_MIN_BLOCK_SIZE = 64;
inline constexpr int PDIC_MAX_BLOCK_SIZE = PDIC_MAX_HEADER_FIELD;

struct PdicWriterOptions {
    int version = 4;                  // 4: 8-bit text; 5: BOCU-1 text
    int block_size = 1024;            // bytes per block, PDIC_MIN_BLOCK_SIZE to PDIC_MAX_BLOCK_SIZE
    bool wide_block_numbers = false;  // 4-byte block numbers instead of 2-byte
    int extended_header_length = 0;   // zero bytes between header and index
    bool keep_order = false;          // entries are already in the order to store
};

struct KdicWriterOptions {
    std::string database_name = "Kelmo dictionary";  // at most 31 bytes
    // Lines per data record. Readers that normalise a record in place, with
    // the decompressed text 1000 bytes ahead of the output, stay clear of
    // unread input only while the record's TABs and line ends grow it by no
    // more than 1000 bytes: 4 bytes per line, so 250 lines.
    int max_lines_per_record = 250;
    // Text bytes a data record aims to stay within. A lookup expands a whole
    // record, so small records make lookups fast; each record starts its
    // copies afresh, so 3 KB records make files about 5% larger than records
    // filled to the limits. A longer entry, or a run of entries
    // with one headword, still makes one record. When the file would need
    // more records than the format counts, records grow until it fits.
    std::size_t max_record_text_bytes = 3072;
    // Seconds since 1904-01-01 for the creation and modification dates; fixed
    // so that a build is reproducible.
    std::uint32_t palm_date = 3786912000u;  // 2024-01-01 00:00 UTC
    bool keep_order = false;
};

// Builds a whole PDIC file into file_bytes.
bool write_pdic(std::vector<WriterEntry> entries, const PdicWriterOptions& options, std::string& file_bytes,
                std::string& error);

// The PDIC writer fed one entry at a time, for files larger than memory
// should hold: the caller checks each entry (check_pdic_entry) and gives them
// in the order to store; each finished data block goes to `sink` in file
// order, and `finish` gives the header and index that precede them. The
// file is head + the sunk blocks, byte for byte what write_pdic makes of the
// same entries in the same order.
using PdicDataSink = std::function<bool(std::string_view block)>;

class PdicStreamWriter {
public:
    PdicStreamWriter(const PdicWriterOptions& options, PdicDataSink sink);
    ~PdicStreamWriter();
    PdicStreamWriter(const PdicStreamWriter&) = delete;
    PdicStreamWriter& operator=(const PdicStreamWriter&) = delete;

    bool check_options(std::string& error) const;
    void add(const WriterEntry& entry);
    // False with a reason when the whole dictionary does not fit the format
    // or the sink failed.
    bool finish(std::string& head, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether write_pdic takes this entry alone, with its error if not.
bool check_pdic_entry(const WriterEntry& entry, std::string& error);

// Builds a whole KDIC file into file_bytes. Line breaks in a text (CR LF, or
// a lone LF or CR) are stored as backslash-n; a TAB in a text, or a TAB, line
// break or backslash-n in a headword, cannot be told apart from the line
// structure and is refused.
bool write_kdic(std::vector<WriterEntry> entries, const KdicWriterOptions& options, std::string& file_bytes,
                std::string& error);

// The KDIC writer fed one entry at a time, as PdicStreamWriter: entries
// checked (check_kdic_entry) and in the order to store; each compressed data
// record goes to `sink` in file order. When the file would need more records
// than the format counts at this record size, `finish` says retry with a
// larger `next_target`, and the caller gives all entries again to a new
// writer. The file is head + the sunk records, as write_kdic makes it.
using KdicDataSink = std::function<bool(std::string_view record)>;

class KdicStreamWriter {
public:
    enum class Outcome { written, retry, failed };
    KdicStreamWriter(const KdicWriterOptions& options, std::size_t target, KdicDataSink sink);
    ~KdicStreamWriter();
    KdicStreamWriter(const KdicStreamWriter&) = delete;
    KdicStreamWriter& operator=(const KdicStreamWriter&) = delete;

    bool check_options(std::string& error) const;
    void add(const WriterEntry& entry);
    Outcome finish(std::string& head, std::size_t& next_target, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The record size the first KdicStreamWriter aims at.
std::size_t kdic_first_target(const KdicWriterOptions& options);

// Whether write_kdic takes this entry alone, with its error if not, without
// the cost of writing the file.
bool check_kdic_entry(const WriterEntry& entry, const KdicWriterOptions& options, std::string& error);
