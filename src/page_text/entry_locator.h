// Finds, in a ResultPage, the entry that belongs to a searched word.
//
// Pure: reads the two NUL-terminated strings and nothing else, allocates
// nothing. Indices are UTF-16 code units from the start of the page.
#pragma once

#include <optional>

#include "platform/base/windows_types.h"

struct EntryRange {
    int start = 0;  // first unit of the entry
    int end = 0;    // one past its last unit
    bool operator==(const EntryRange&) const = default;
};

// Words longer than this are searched with their first WORD_UNITS units.
inline constexpr int LOCATE_WORD_UNITS = 256;

std::optional<EntryRange> locate_entry(const WCHAR* page, const WCHAR* word);
