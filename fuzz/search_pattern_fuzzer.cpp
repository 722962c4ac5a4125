// The patterns a search takes from outside: wildcard patterns, regular
// expressions (compiled and run through our PCRE2 wrapper), the interactive
// mode's line prefixes, folding and the bounded edit distance. Wildcard
// matching is checked against a plain dynamic-programming matcher, the edit
// distance against its bound, folding against its promise never to grow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kelmo-dict/regex_matcher.h"
#include "kelmo-dict/shell_line.h"
#include "search/edit_distance.h"
#include "search/glob_pattern.h"
#include "search/text_folding.h"

namespace {

// Whole-match wildcard semantics, cell by cell, on units (no escapes, no
// surrogate pairs in the inputs it is used for).
bool reference_glob(const std::u16string& pattern, const std::u16string& text)
{
    std::vector<std::vector<bool>> can(pattern.size() + 1, std::vector<bool>(text.size() + 1, false));
    can[pattern.size()][text.size()] = true;
    for (std::size_t p = pattern.size(); p-- > 0;)
        for (std::size_t t = text.size() + 1; t-- > 0;) {
            if (pattern[p] == u'*')
                can[p][t] = can[p + 1][t] || (t < text.size() && can[p][t + 1]);
            else
                can[p][t] = t < text.size() && (pattern[p] == u'?' || pattern[p] == text[t]) && can[p + 1][t + 1];
        }
    return can[0][0];
}

bool plain(const std::u16string& text)
{
    for (char16_t c : text)
        if (c == u'\\' || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned options = data[0];
    const std::size_t split = data[1];
    std::u16string pattern, text;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        (i - 2 < split * 2 ? pattern : text) += unit;
    }

    if (GlobPattern(pattern).matches(text) != reference_glob(pattern, text) && plain(pattern) && plain(text))
        std::abort();

    const FoldOptions fold{(options & 1) != 0, (options & 2) != 0, (options & 4) != 0};
    const std::u16string folded = TextFolder(fold, (options & 8) ? FoldSymbols::keep : FoldSymbols::fold).fold(text);
    if (folded.size() > text.size())
        std::abort();

    const int bound = static_cast<int>(options >> 4) % 5;
    const int distance = BoundedDistance(pattern, bound).distance(text);
    if (distance != BoundedDistance::BEYOND && (distance < 0 || distance > bound))
        std::abort();
    if (pattern == text && distance != 0)
        std::abort();

    const ShellQuery query = parse_shell_line(pattern);
    if (query.ask != ShellAsk::nothing && query.pattern.empty() && query.ask != ShellAsk::lookup)
        std::abort();

    std::shared_ptr<const CompiledRegex> regex;
    std::string error;
    if (compile_regex(pattern, (options & 1) != 0, regex, error))
        make_regex_matcher(regex)->matches(text);
    else if (error.empty())
        std::abort();
    return 0;
}
