// Every entry of a PDIC or KDIC file, in file order, read straight from the
// file's bytes: PDIC data blocks one after another, KDIC data records one
// after another. Nothing goes through the block choice, so an index in any
// order (or a damaged one) hides no entry. Headers, entries and headword
// pairs are read through the readers' own parsers (pdic_parse.h,
// kdic_parse.h).
//
// Guarantees: nothing is read outside [data, data + size); every loop moves
// forward through the file and ends. A block or record that does not parse
// whole is reported through `problem` with its number and yields no entry;
// the walk goes on with the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/pdic_parse.h"

enum class FileKind { unknown, pdic, kdic };

// Told from the content: a PDIC header ("PDIC" before the header's first zero
// byte), or a Palm database whose creator is "Kdic".
FileKind detect_file_kind(const unsigned char* data, std::size_t size);

// The header's fields (as the reader parses them), then what the walk adds.
struct PdicLayout : PdicHeaderFields {
    std::string title;  // header bytes before the first zero, at most PDIC_TITLE_BYTES
    std::uint64_t index_start = 0;
    std::uint64_t data_start = 0;
};

// False with a reason when the header is missing, not of generation 4 or 5,
// or holds sizes that place nothing.
bool read_pdic_layout(const unsigned char* data, std::size_t size, PdicLayout& layout, std::string& error);

// The index entries (block number, headword bytes) in file order, as the
// reader walks them.
struct PdicIndexEntry {
    std::uint32_t block = 0;
    std::string_view headword;
};
// At most `limit` entries (0: all).
std::vector<PdicIndexEntry> read_pdic_index(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                            std::size_t limit = 0);
// The same one entry at a time, holding none; returns the number visited.
std::size_t for_each_pdic_index_entry(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                      const std::function<void(const PdicIndexEntry&)>& visit, std::size_t limit = 0);

struct KdicLayout {
    std::string database_name;
    std::uint32_t record_count = 0;      // N, record 0 included
    std::vector<std::uint32_t> offsets;  // the entries of the record list that are in the file
};

bool read_kdic_layout(const unsigned char* data, std::size_t size, KdicLayout& layout, std::string& error);
// The first headword of every data record, as bytes, from record 0.
std::vector<std::string_view> read_kdic_headwords(const unsigned char* data, std::size_t size, const KdicLayout& layout,
                                                  std::size_t limit = 0);

// One entry as stored: the full headword bytes and the text bytes before their
// first zero byte. KDIC texts have their backslash-n turned into CR LF, as a
// lookup shows them.
struct RawEntry {
    std::string headword;
    std::string text;
};

struct WalkVisitor {
    // The entries of one block or record, which parsed whole.
    std::function<void(std::uint32_t number, const std::vector<RawEntry>& entries)> entries;
    // A block or record that did not parse; it yields no entry.
    std::function<void(std::uint32_t number, const std::string& reason)> problem;
    // Damage that belongs to no one block or record (an index or record
    // list cut short).
    std::function<void(const std::string& reason)> file_problem;
    // False when only the entries' count and headwords are wanted: PDIC
    // texts are then left empty, not copied.
    bool texts = true;
    // Bytes of the file walked so far, for progress; may be empty.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Walks at most `limit` blocks or records (0: all). Returns the number of
// blocks or records walked.
std::uint64_t walk_pdic_entries(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                const WalkVisitor& visitor, std::uint64_t limit = 0);
std::uint64_t walk_kdic_entries(const unsigned char* data, std::size_t size, const KdicLayout& layout,
                                const WalkVisitor& visitor, std::uint64_t limit = 0);

// One step of the PDIC walk: block `number` parsed as the walk parses it,
// and `next`, the block the walk goes on with (always after `number`).
bool step_pdic_block(const unsigned char* data, std::size_t size, const PdicLayout& layout, std::uint64_t number,
                     bool texts, std::vector<RawEntry>& entries, std::uint64_t& next, std::string& reason);
// The end of the walk: each block the index names that the walk did not
// reach (`reached`: the blocks the walk started at, ascending) is a problem.
void report_unreached_pdic_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                  const std::vector<std::uint64_t>& reached,
                                  const std::function<void(std::uint32_t, const std::string&)>& problem);
// The same in two steps, so that the index can be read while the blocks are
// walked: the blocks the index names, in index order, then the check.
std::vector<std::uint32_t> pdic_index_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout);
void report_unreached_pdic_blocks(std::size_t size, const PdicLayout& layout, const std::vector<std::uint64_t>& reached,
                                  const std::vector<std::uint32_t>& named,
                                  const std::function<void(std::uint32_t, const std::string&)>& problem);

// One block or record on its own, for readers that visit them out of order or
// on several threads. The same checks as the walks; false with the reason
// when it does not parse whole (the entries are then cleared).
bool read_pdic_block(const unsigned char* data, std::size_t size, const PdicLayout& layout, std::uint64_t number,
                     bool texts, std::vector<RawEntry>& entries, std::string& reason);
// `number` runs from 1 to record_count - 1; `work` holds the expanded text
// and is kept by the caller from record to record.
bool read_kdic_record(const unsigned char* data, std::size_t size, const KdicLayout& layout, std::size_t number,
                      std::vector<unsigned char>& work, std::vector<RawEntry>& entries, std::string& reason);
