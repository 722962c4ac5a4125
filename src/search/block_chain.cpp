#include "search/block_chain.h"

#include <algorithm>
#include <thread>

namespace {

// Below this many blocks a share is not worth a thread.
constexpr std::uint64_t BLOCKS_PER_SHARE = 4096;

struct Share {
    std::vector<ChainedBlock> blocks;
    std::uint64_t end = 0;  // the block the chain goes on with after the share
};

struct Walker {
    const unsigned char* data;
    std::size_t size;
    const PdicLayout& layout;
    std::vector<RawEntry> entries;

    ChainedBlock step(std::uint64_t number, std::uint64_t& next)
    {
        ChainedBlock block;
        block.number = number;
        block.parsed = step_pdic_block(data, size, layout, number, false, entries, next, block.reason);
        block.has_entries = !entries.empty();
        return block;
    }
};

// The chain from `first` until it reaches `stop` or beyond.
void walk_share(const unsigned char* data, std::size_t size, const PdicLayout& layout, std::uint64_t first,
                std::uint64_t stop, Share& share)
{
    Walker walker{data, size, layout, {}};
    std::uint64_t number = first;
    while (number < stop) {
        std::uint64_t next = 0;
        share.blocks.push_back(walker.step(number, next));
        number = next;
    }
    share.end = number;
}

}  // namespace

std::vector<ChainedBlock> chain_pdic_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                            unsigned threads)
{
    const std::uint64_t block_size = static_cast<std::uint64_t>(layout.block_size);
    const std::uint64_t total =
        layout.data_start < size ? (size - layout.data_start + block_size - 1) / block_size : 0;
    std::uint64_t shares = std::min<std::uint64_t>(threads == 0 ? 1 : threads, total / BLOCKS_PER_SHARE);
    if (shares == 0)
        shares = 1;
    std::vector<Share> found(static_cast<std::size_t>(shares));
    std::vector<std::uint64_t> firsts;
    for (std::uint64_t k = 0; k <= shares; ++k)
        firsts.push_back(total * k / shares);
    {
        std::vector<std::thread> pool;
        for (std::size_t k = 1; k < found.size(); ++k)
            pool.emplace_back(walk_share, data, size, std::cref(layout), firsts[k], firsts[k + 1], std::ref(found[k]));
        walk_share(data, size, layout, firsts[0], firsts[1], found[0]);
        for (std::thread& thread : pool)
            thread.join();
    }

    // Join the shares along the one true chain, which starts at block 0.
    std::vector<ChainedBlock> chain;
    std::size_t all = 0;
    for (const Share& share : found)
        all += share.blocks.size();
    chain.reserve(all);  // the blocks move once
    Walker walker{data, size, layout, {}};
    std::uint64_t at = 0;
    for (Share& share : found) {
        std::vector<ChainedBlock>& blocks = share.blocks;
        const auto position = [&](std::uint64_t number) {
            return std::lower_bound(blocks.begin(), blocks.end(), number,
                                    [](const ChainedBlock& block, std::uint64_t n) { return block.number < n; });
        };
        auto meet = position(at);
        // Walk on until the true chain lands on a block of this share's
        // chain (from there on the two are the same), or passes the share.
        while (at < share.end && (meet == blocks.end() || meet->number != at)) {
            std::uint64_t next = 0;
            chain.push_back(walker.step(at, next));
            at = next;
            meet = position(at);
        }
        if (at < share.end) {
            chain.insert(chain.end(), std::make_move_iterator(meet), std::make_move_iterator(blocks.end()));
            at = share.end;
        }
        blocks = {};
    }
    return chain;
}
