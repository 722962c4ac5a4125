// The dictd readers on arbitrary bytes: the first byte says where the index
// ends and the data begins; the data is inflated when it is gzip or dictzip
// (read_dictd_data) and the index read against it. What comes out is always
// a word list that build reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = bytes.size() * data[0] / 255;
    const std::string_view index = bytes.substr(0, split);
    std::string inflated, error;
    if (!read_dictd_data(bytes.substr(split), inflated, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::string word_list;
    const ImportCounts counts = import_dictd(index, inflated, word_list);
    std::vector<WordListEntry> entries;
    if (!parse_word_list(word_list, entries, error))
        std::abort();
    if (entries.size() != static_cast<std::size_t>(counts.entries))
        std::abort();
    unsigned long long value = 0;
    decode_dictd_number(index.substr(0, 16), value);
    return 0;
}
