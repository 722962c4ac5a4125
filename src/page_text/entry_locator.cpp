#include "page_text/entry_locator.h"

#include <cstddef>

namespace {

constexpr WCHAR LF = 10;
constexpr WCHAR CR = 13;

// LF, at most LOCATE_WORD_UNITS units of the word, NUL.
constexpr int PATTERN_UNITS = LOCATE_WORD_UNITS + 2;

// How many leading units of `pattern` (NUL-terminated, no NUL inside) the
// text at `at` repeats, at most `limit`. The page's own NUL ends a match
// since the pattern holds none.
std::size_t common_prefix(const WCHAR* at, const WCHAR* pattern, std::size_t limit)
{
    std::size_t k = 0;
    while (k < limit && at[k] == pattern[k])
        ++k;
    return k;
}

// The line start whose line begins with the longest prefix of the word; among
// equals the first in the page. The same answer as searching LF + word and
// shortening the pattern by one unit after each miss, in one pass over the
// page rather than one per length. Returns the LF's index, or -1.
std::ptrdiff_t best_line_start(const WCHAR* page, const WCHAR* pattern, std::size_t pattern_length)
{
    std::ptrdiff_t best = -1;
    std::size_t best_length = 1;  // LF alone is never a match
    for (const WCHAR* p = page; *p != 0; ++p) {
        if (*p != LF)
            continue;
        std::size_t length = common_prefix(p, pattern, pattern_length);
        if (length > best_length) {
            best = p - page;
            best_length = length;
            if (length == pattern_length)
                break;  // the whole word: nothing longer can follow
        }
    }
    return best;
}

// One past the CR of the first CR LF CR LF after `start`, or the page's NUL.
std::size_t entry_end(const WCHAR* page, std::size_t start)
{
    if (page[start] == 0)
        return start;  // empty page
    std::size_t p = start + 1;
    // Each test runs only when the unit before it was not the NUL.
    for (; page[p] != 0; ++p)
        if (page[p] == CR && page[p + 1] == LF && page[p + 2] == CR && page[p + 3] == LF)
            return p + 1;
    return p;
}

}  // namespace

std::optional<EntryRange> locate_entry(const WCHAR* page, const WCHAR* word)
{
    WCHAR pattern[PATTERN_UNITS];
    pattern[0] = LF;
    std::size_t n = 0;
    while (n < LOCATE_WORD_UNITS && word[n] != 0) {
        pattern[n + 1] = word[n];
        ++n;
    }
    pattern[n + 1] = 0;

    std::size_t start;
    if (common_prefix(page, pattern + 1, n) == n) {
        start = 0;  // the first line has no LF before it: whole word only
    } else {
        std::ptrdiff_t lf = best_line_start(page, pattern, n + 1);
        if (lf < 0)
            return std::nullopt;
        start = static_cast<std::size_t>(lf) + 1;
    }
    return EntryRange{static_cast<int>(start), static_cast<int>(entry_end(page, start))};
}
