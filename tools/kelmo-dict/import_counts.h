#pragma once

// What an import made of its source.
struct ImportCounts {
    long entries = 0;  // word-list lines written
    long skipped = 0;  // source entries that gave no line
};
