// Every entry of a dictionary file, decoded to UTF-16 as the readers decode
// it, in file order; the blocks or records that do not parse are reported on
// standard error with their numbers and skipped. Shared by dump and export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kelmo-dict/dictionary_options.h"

class MappedFile;
class ProgressLine;
struct Command;
struct ParsedOptions;

// Maps the file and makes the reading choice: the options, and the content
// for what they leave out. False after reporting why (a usage error with the
// command's usage line).
bool map_dictionary_file(const ParsedOptions& parsed, const std::string& path, const Command& command, MappedFile& file,
                         DictionaryChoice& choice);

struct WalkCounts {
    std::uint64_t entries = 0;
    std::uint64_t skipped_parts = 0;    // damaged blocks or records
    std::uint64_t skipped_entries = 0;  // entries a word list cannot hold
};

using EntrySink = std::function<void(std::u16string_view headword, std::u16string_view text)>;

// False (after reporting why) when the file cannot be read or is of no known
// format; a damaged part counts in `counts` and does not fail the walk. An
// entry whose headword is empty or holds a TAB or a line break, which a word
// list cannot carry, is named and skipped (counts.skipped_entries): the sink
// never sees one, so dump and export keep the same entries.
// The pages walked past are given back as the walk goes (see MappedFile).
bool walk_dictionary_file(const std::string& path, const MappedFile& file, const DictionaryChoice& choice,
                          const EntrySink& sink, ProgressLine& progress, WalkCounts& counts);
