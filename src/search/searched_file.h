// A dictionary file as the searches read it: its bytes (mapped by the
// caller), its layout, the codings of its headwords and texts, and its data
// parts (PDIC blocks or KDIC records) in file order, the same parts and
// entries as a dump of the file walks.
//
// Guarantees: nothing is read outside the bytes given; a part that does not
// parse reads as a problem with its number and no entries, never as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/entry_walk.h"
#include "dictionary/stored_text.h"

struct PartProblem {
    std::uint32_t part = 0;  // the block or record number; unused for the file
    bool whole_file = false;
    std::string reason;
};
using ProblemSink = std::function<void(const PartProblem&)>;

class SearchedFile {
public:
    // False with a reason when the header or record list cannot be read.
    // PDIC 5 headwords and texts are BOCU-1 whatever the codings say.
    bool open(const unsigned char* data, std::size_t size, FileKind kind, StoredCoding headwords, StoredCoding texts,
              std::string& error);

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    FileKind kind() const { return kind_; }
    StoredCoding headword_coding() const { return headword_coding_; }
    StoredCoding text_coding() const { return text_coding_; }
    const char* part_name() const { return kind_ == FileKind::kdic ? "record" : "block"; }

    // The parts that may hold entries, in file order. PDIC blocks follow one
    // from the next, so this walks the blocks' lengths once (no text is
    // copied); KDIC records are listed by the record list. Problems found on
    // the way go to `problems`.
    std::vector<std::uint32_t> parts(const ProblemSink& problems) const;

    // One part's entries; false with the reason when it does not parse.
    // `work` is scratch the caller keeps per thread. With texts false, PDIC
    // texts are left empty. `stored`, when given, becomes the bytes a PDIC
    // block spans in the file, which hold every one of its texts as stored
    // (empty for a KDIC record, whose texts are compressed).
    bool read_part(std::uint32_t part, bool texts, std::vector<unsigned char>& work, std::vector<RawEntry>& entries,
                   std::string& reason, std::string_view* stored = nullptr) const;

    // The bytes from PDIC block `part` up to where block `until` starts, or
    // the file ends: every text of the blocks between, as stored.
    std::string_view pdic_bytes_between(std::uint32_t part, std::uint64_t until) const;

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    FileKind kind_ = FileKind::unknown;
    StoredCoding headword_coding_ = StoredCoding::western;
    StoredCoding text_coding_ = StoredCoding::western;
    PdicLayout pdic_;
    KdicLayout kdic_;
};
