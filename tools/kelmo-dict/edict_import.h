// Reads an EDICT file (EUC-JP lines "KANJI [KANA] /gloss/gloss/") into
// word-list lines: the kanji (or the kana of a line without kanji) as the
// headword, "[KANA] gloss; gloss" as the text. Lines whose headword or
// reading holds a character outside JIS X 0208 are left out.
#pragma once

#include <string>

#include "kelmo-dict/import_counts.h"

class LineReader;

// Converts every line, handing the word list to `sink` in pieces; the header
// line of the file is left out, and so is, counted and named, every line
// that gives no entry a dictionary can hold. False with "line N: reason" for
// a line longer than a word-list line may be, or with the reason of a failed
// read; false with `error` empty when the sink refused. `progress` hears how
// far into `total` bytes the reading is.
bool import_edict(LineReader& lines, const WordListSink& sink, ImportCounts& counts, std::string& error,
                  const ImportProgress& progress = {}, std::size_t total = 0);
