/*
 * Declares the options that shape a search and turns their parsed values into fields of a
 * SearchRequest. A caller first adds the specs, then parses its arguments, then has the values
 * read; the numbers are checked only in that last step. The folding flags are overwritten on each
 * read, while the distance and the limit keep what the request already held when their option is
 * absent.
 */
#include "kelmo-dict/search_options.h"

#include <charconv>

#include "dictionary/index_cache_store.h"

namespace {

// The fuzzy distance is bounded: beyond this nearly every headword is a hit.
constexpr int MAX_DISTANCE = 8;

// Takes the text only when all of it is one decimal number. from_chars accepts no sign or leading
// space for an unsigned value, so "-1" and "+5" fail; "12x" stops at the x, short of the end; a
// number too large for the type sets an error code.
bool parse_count(const std::string& text, unsigned long long& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

void add_search_option_specs(std::vector<OptionSpec>& specs)
{
    for (const char* name : {"ignore-case", "fold-width", "fold-kana"})
        specs.push_back({name, false});
    specs.push_back({"distance", true});
    specs.push_back({"limit", true});
    specs.push_back({"no-cache", false});
}

bool read_search_options(const ParsedOptions& parsed, SearchRequest& request, std::string& error)
{
    request.fold.case_fold = parsed.has("ignore-case");
    request.fold.width = parsed.has("fold-width");
    request.fold.kana = parsed.has("fold-kana");
    // This takes effect outside the request and nothing here reverts it, even when a number below
    // is then refused.
    if (parsed.has("no-cache"))
        disable_index_cache();
    unsigned long long value = 0;
    if (const auto distance = parsed.value("distance")) {
        // The range is tested on the wide value, before the cast to int, so a huge number cannot
        // wrap into the allowed range. 0 is accepted.
        if (!parse_count(*distance, value) || value > MAX_DISTANCE) {
            error = "--distance takes a number from 0 to " + std::to_string(MAX_DISTANCE);
            return false;
        }
        request.distance = static_cast<int>(value);
    }
    if (const auto limit = parsed.value("limit")) {
        // Zero is refused: to search without a limit, the option is left out and request.limit
        // stays as it was.
        if (!parse_count(*limit, value) || value == 0) {
            error = "--limit takes a number of entries, 1 or more";
            return false;
        }
        request.limit = static_cast<std::size_t>(value);
    }
    return true;
}
