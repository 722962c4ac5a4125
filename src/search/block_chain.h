// The blocks a PDIC walk visits, found on several threads. A block's length
// tells where the next starts, so the walk is a chain; each thread walks the
// chain from its own share of the file, and the shares are joined where the
// chains meet. Where a thread started inside a block that spans several,
// the chain before it is walked on until it meets the thread's chain.
//
// Guarantees: the same blocks, in the same order and with the same results,
// as walk_pdic_entries visits; every step moves forward, so it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/entry_walk.h"

struct ChainedBlock {
    std::uint64_t number = 0;
    bool parsed = false;
    bool has_entries = false;
    std::string reason;  // when not parsed
};

std::vector<ChainedBlock> chain_pdic_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                            unsigned threads);
