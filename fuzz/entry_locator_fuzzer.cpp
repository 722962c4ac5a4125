// A page and a word from the input: the range found must lie inside the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "page_text/entry_locator.h"
#include "platform/base/byte_order.h"
#include "platform/base/wide_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // First two bytes: how many units of the rest form the word.
    if (size < 2)
        return 0;
    std::size_t word_units = static_cast<std::size_t>(load_u16le(data)) % 300;
    std::size_t units = (size - 2) / 2;
    if (word_units > units)
        word_units = units;
    std::vector<WCHAR> word(word_units + 1, 0);
    std::vector<WCHAR> page(units - word_units + 1, 0);
    std::memcpy(word.data(), data + 2, word_units * 2);
    std::memcpy(page.data(), data + 2 + word_units * 2, (units - word_units) * 2);

    std::size_t page_length = wide_length(page.data());
    std::optional<EntryRange> range = locate_entry(page.data(), word.data());
    if (range) {
        if (range->start < 0 || range->start > range->end || static_cast<std::size_t>(range->end) > page_length)
            std::abort();
        // The entry starts a line, or the page.
        if (range->start > 0 && page[static_cast<std::size_t>(range->start) - 1] != 10)
            std::abort();
    } else if (word[0] == 0) {
        std::abort();  // an empty word always matches the first entry
    }
    return 0;
}
