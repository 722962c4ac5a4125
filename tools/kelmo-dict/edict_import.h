// Reads an EDICT file (EUC-JP lines "KANJI [KANA] /gloss/gloss/") into
// word-list lines: the kanji (or the kana of a line without kanji) as the
// headword, "[KANA] gloss; gloss" as the text. Lines whose headword or
// reading holds a character outside JIS X 0208 are left out.
#pragma once

#include <string>
#include <string_view>

#include "import_counts.h"

// Converts the whole file content; the header line of the file is left out.
ImportCounts import_edict(std::string_view content, std::string& word_list, const ImportProgress& progress = {});
