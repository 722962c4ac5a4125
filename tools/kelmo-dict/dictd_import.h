// Reads a dictd dictionary (an index of "headword TAB offset TAB length"
// lines, numbers in dictd's base64 digits, and a data file that is plain,
// gzip or dictzip) into word-list lines: the index headword and the
// definition text. The database's own entries ("00-database-info" and the
// like) are left out.
//
// The index is read whole first (its headwords and numbers, in lines of at
// most DICTD_INDEX_LINE_BYTES), then the data once, in the order of the
// offsets, one article at a time (see DictdData): each dictzip chunk and
// each stretch of a gzip stream is inflated once, and an article longer
// than a word-list line is left out unread. The lines wait in a temporary
// file and go out in the order of the index.
#pragma once

#include <string>
#include <string_view>

#include "kelmo-dict/import_counts.h"

class DictdData;
class LineReader;

// Well past any headword, small enough to hold: a longer index line is no
// index line, and an endless input ends there.
inline constexpr std::size_t DICTD_INDEX_LINE_BYTES = 16 << 20;

// Decodes dictd's base64 number ("A" 0 ... "/" 63, most significant digit
// first); false on a digit outside the alphabet or a value over 2^63.
bool decode_dictd_number(std::string_view digits, unsigned long long& value);

enum class DictdFailure {
    none,
    index,   // the index cannot be read or holds a line too long
    data,    // the data file cannot be read or is damaged
    output,  // the sink refused (and said why)
};

// Every index line that does not parse, points past the data or makes no
// entry a dictionary can hold is left out, counted and named. On a failure
// `error` says why (for the index: "line N: reason").
DictdFailure import_dictd(LineReader& index, DictdData& data, const WordListSink& sink, ImportCounts& counts,
                          std::string& error, const ImportProgress& progress = {}, std::size_t index_bytes = 0);
