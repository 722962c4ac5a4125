// The word list parser on arbitrary bytes; every parsed entry must format to
// a line that parses back to the same headword and formats the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<WordListEntry> entries;
    std::string error;
    if (!parse_word_list(input, entries, error)) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    for (const WordListEntry& entry : entries) {
        if (entry.headword.empty() || entry.line < 1)
            std::abort();
        std::string line;
        // A headword with a CR inside has no line form.
        if (!format_word_list_line(entry.headword, entry.text, line))
            continue;
        // Behind a first line, so that a headword starting with U+FEFF is not
        // taken for the list's byte order mark.
        std::vector<WordListEntry> again;
        if (!parse_word_list("first\t\n" + line, again, error) || again.size() != 2)
            std::abort();
        if (again[1].headword != entry.headword)
            std::abort();
        std::string second;
        if (!format_word_list_line(again[1].headword, again[1].text, second) || second != line)
            std::abort();
    }
    return 0;
}
