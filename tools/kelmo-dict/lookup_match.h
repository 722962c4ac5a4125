// How the entry that locate_entry finds on a page matched the word: the
// lookup command tells it, since the locating also takes a line that starts
// with only part of the word, or a line inside an entry's text.
#pragma once

#include <optional>
#include <string_view>

#include "page_text/entry_locator.h"
#include "platform/base/windows_types.h"

enum class LookupMatch {
    exact,   // the entry's headword is the word
    prefix,  // a headword that starts with the longest prefix of the word found
    line,    // a line inside an entry's text
    none,    // nothing located (always for the empty word)
};

LookupMatch classify_match(const WCHAR* page, std::u16string_view word, const std::optional<EntryRange>& range);
// "exact", "prefix", "line" or "none".
const char* match_name(LookupMatch match);
