// Stored texts as a file may hold them, against the filter that looks for a
// fixed string in them before they are decoded: wherever the decoded and
// folded text holds the string, the filter must say "maybe", for the text on
// its own and for the text among other bytes.
//
// Input: one byte of options (the foldings, the coding), one of pattern
// length (up to 7), the pattern's units (one byte each), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "dictionary/stored_text.h"
#include "search/stored_bytes_filter.h"
#include "search/text_folding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const FoldOptions fold{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    const StoredCoding coding = (data[0] & 8) != 0 ? StoredCoding::western : StoredCoding::bocu1;
    const std::size_t length = data[1] % 8;
    if (size < 2 + length)
        return 0;
    std::u16string pattern;
    for (std::size_t i = 0; i < length; ++i)
        pattern.push_back(data[2 + i] < 0xF0 ? data[2 + i] : static_cast<char16_t>(0x212A + data[2 + i] - 0xF0));
    // Stored texts end before their first zero byte.
    std::string stored(reinterpret_cast<const char*>(data + 2 + length), size - 2 - length);
    stored.resize(stored.find('\0') == std::string::npos ? stored.size() : stored.find('\0'));

    const TextFolder folder(fold);
    const std::u16string folded = folder.fold(pattern);
    // Made once per pattern and options: making one looks at every unit.
    static std::map<std::pair<std::u16string, int>, std::unique_ptr<StoredBytesFilter>> made;
    const auto key = std::make_pair(folded, data[0] & 15);
    auto found = made.find(key);
    if (found == made.end()) {
        if (made.size() >= 4096)
            made.clear();  // bounded, however long the run
        found = made.emplace(key, StoredBytesFilter::make(folded, fold, coding)).first;
    }
    const StoredBytesFilter* filter = found->second.get();
    if (!filter)
        return 0;
    const bool matches = folder.fold(decode_stored_text(stored, coding)).find(folded) != std::u16string::npos;
    if (matches && (!filter->may_match(stored) || !filter->may_match_within("\xD0\x01" + stored + "\xFB")))
        std::abort();
    return 0;
}
