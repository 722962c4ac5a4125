#pragma once

#include <cstddef>
#include <functional>

// What an import made of its source.
struct ImportCounts {
    long entries = 0;  // word-list lines written
    long skipped = 0;  // source entries that gave no line
};

// Told after each source entry: entries so far, and the bytes of the
// source's index (or file) read of its total.
using ImportProgress = std::function<void(long entries, std::size_t done, std::size_t total)>;
