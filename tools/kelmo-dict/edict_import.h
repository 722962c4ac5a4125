// Reads an EDICT file (EUC-JP lines "KANJI [KANA] /gloss/gloss/") into
// word-list lines: the kanji (or the kana of a line without kanji) as the
// headword, "[KANA] gloss; gloss" as the text. Lines whose headword or
// reading holds a character outside JIS X 0208 are left out.
#pragma once

#include <string>

#include "kelmo-dict/import_counts.h"

class LineReader;

// Converts every line; the header line of the file is left out. False with
// "line N: reason" for a line longer than a word-list line may be, or with
// the reason of a failed read. `progress` hears how far into `total` bytes
// the reading is.
bool import_edict(LineReader& lines, std::string& word_list, ImportCounts& counts, std::string& error,
                  const ImportProgress& progress = {}, std::size_t total = 0);
