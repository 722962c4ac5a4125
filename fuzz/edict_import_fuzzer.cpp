// The EDICT importer on arbitrary bytes: whatever the lines hold, what it
// writes is a word list that build reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/edict_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string word_list;
    ImportCounts counts;
    std::string error;
    LineReader lines(std::string_view(reinterpret_cast<const char*>(data), size), WORD_LIST_LINE_BYTES, LineEnds::any);
    const auto sink = [&word_list](std::string_view piece) {
        word_list += piece;
        return true;
    };
    if (!import_edict(lines, sink, counts, error))
        return 0;  // a line beyond the bound
    std::vector<WordListEntry> entries;
    if (!parse_word_list(word_list, entries, error))
        std::abort();
    if (entries.size() != static_cast<std::size_t>(counts.entries))
        std::abort();
    return 0;
}
