#include "kelmo-dict/lookup_match.h"

namespace {

constexpr WCHAR LF = 10;
constexpr WCHAR CR = 13;

// A headword starts the page or follows the CR LF CR LF that ends an entry.
bool starts_entry(const WCHAR* page, int start)
{
    if (start == 0)
        return true;
    return start >= 4 && page[start - 4] == CR && page[start - 3] == LF && page[start - 2] == CR &&
           page[start - 1] == LF;
}

// The line at `start` is the word and nothing more.
bool line_is(const WCHAR* page, int start, std::u16string_view word)
{
    const WCHAR* line = page + start;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (line[i] == 0 || line[i] != word[i])
            return false;  // the page ends, or differs
    const WCHAR after = line[word.size()];
    return after == CR || after == LF || after == 0;
}

}  // namespace

LookupMatch classify_match(const WCHAR* page, std::u16string_view word, const std::optional<EntryRange>& range)
{
    // The locating takes the page's first entry for the empty word: that is
    // no answer to a question that asked nothing.
    if (!range || word.empty())
        return LookupMatch::none;
    if (!starts_entry(page, range->start))
        return LookupMatch::line;
    return line_is(page, range->start, word) ? LookupMatch::exact : LookupMatch::prefix;
}

const char* match_name(LookupMatch match)
{
    switch (match) {
    case LookupMatch::exact: return "exact";
    case LookupMatch::prefix: return "prefix";
    case LookupMatch::line: return "line";
    case LookupMatch::none: break;
    }
    return "none";
}
