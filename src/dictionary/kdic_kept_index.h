// The block choice of a KDIC index that has not been read, through the
// table its cache keeps (index_cache.h): where every INDEX_CACHE_RUN-th
// headword pair starts in record 0's headword area, the count of complete
// pairs and the settled order of the whole index. A lookup bisects over the
// run starts as the read index does (first_greater_by_runs), reading each
// headword it compares with a small positioned read and the one run it ends
// in with one read, and compares as the read index does under the same
// rule (index_rule).
//
// Guarantees: the entry chosen is the one the whole index chooses, for
// facts that describe the bytes; where the bytes disagree with the table
// (a run that does not hold its pairs, a read that comes back short) no
// entry is chosen. Nothing is read outside the buffers.
#pragma once

#include <cstddef>
#include <memory>

#include "dictionary/index_cache.h"
#include "dictionary/stored_index.h"

#include "platform/base/windows_types.h"

class KdicKeptIndex {
public:
    enum class Outcome {
        chosen,
        needs_whole,  // the order or the word needs the whole index
        disagrees,    // the bytes are not what the table says
    };

    // True when facts of a matched cache hold a table and an order the
    // block choice can bisect by (for some words, at least).
    static bool serves(HeadwordCoding coding, const IndexFacts& facts);
    // The entry the whole index would choose for the word, read from
    // `area` (the headword area, as the facts were learnt of it).
    Outcome choose(IndexSource& area, HeadwordCoding coding, const IndexFacts& facts, const WCHAR* word, int& entry);

private:
    // The headword of entry i: a run's first from its own small read, any
    // other from its run, read whole once. nullptr where the bytes
    // disagree with the table.
    const unsigned char* headword(IndexSource& area, const IndexFacts& facts, int i);
    const unsigned char* run_first(IndexSource& area, const IndexFacts& facts, std::size_t run);
    bool read_run(IndexSource& area, const IndexFacts& facts, std::size_t run);

    std::unique_ptr<unsigned char[]> probe;
    std::size_t probe_capacity = 0;
    std::unique_ptr<unsigned char[]> run_bytes;
    std::size_t run_read = static_cast<std::size_t>(-1);  // the run they hold
    // Where each headword of that run starts in run_bytes.
    std::size_t run_headwords[INDEX_CACHE_RUN] = {};
    std::unique_ptr<WCHAR[]> decoded;
    std::size_t decoded_capacity = 0;
};
