#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmo-dict/tool_messages.h"

// What an import made of its source.
struct ImportCounts {
    long entries = 0;  // word-list lines written
    long skipped = 0;  // source entries that gave no line
    // Those of them with a reason (the rest are the file's own description),
    // and "line N: reason" of the first few.
    long with_reason = 0;
    std::vector<std::string> left_out;

    // Counts a source entry that gives no line, and says why.
    void leave_out(long long line, std::string_view reason)
    {
        ++skipped;
        ++with_reason;
        if (left_out.size() < NAMED_LEFT_OUT)
            left_out.push_back("line " + std::to_string(line) + ": " + std::string(reason));
    }
};

// Told after each source entry: entries so far, and the bytes of the
// source's index (or file) read of its total.
using ImportProgress = std::function<void(long entries, std::size_t done, std::size_t total)>;

// Takes the word-list lines as they are made, some at a time; false stops
// the import (the sink has said why).
using WordListSink = std::function<bool(std::string_view lines)>;
// Lines are handed to the sink in pieces of about this size.
inline constexpr std::size_t IMPORT_FLUSH_BYTES = 1 << 20;
