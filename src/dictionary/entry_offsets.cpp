#include "dictionary/entry_offsets.h"

#include <new>
#include <utility>

bool EntryOffsets::allocate(int count)
{
    release();
    if (count <= 0)
        return true;
    const std::size_t runs = (static_cast<std::size_t>(count) + RUN - 1) / RUN;
    storage_.reset(new (std::nothrow) std::uint16_t[2 * runs + static_cast<std::size_t>(count)]);
    if (storage_ == nullptr)
        return false;
    steps_ = storage_.get() + 2 * runs;
    count_ = count;
    return true;
}

bool EntryOffsets::set(int i, std::uint32_t offset)
{
    if (wide_ == nullptr) {
        const std::size_t run = static_cast<std::size_t>(i) / RUN;
        if (static_cast<std::size_t>(i) % RUN == 0) {
            storage_[2 * run] = static_cast<std::uint16_t>(offset & 0xFFFF);
            storage_[2 * run + 1] = static_cast<std::uint16_t>(offset >> 16);
        }
        const std::uint32_t start = run_start(run);
        if (offset >= start && offset - start <= 0xFFFF) {
            steps_[i] = static_cast<std::uint16_t>(offset - start);
            return true;
        }
        if (!widen(i))
            return false;
    }
    wide_[static_cast<std::size_t>(i)] = offset;
    return true;
}

bool EntryOffsets::widen(int filled)
{
    std::unique_ptr<std::uint32_t[]> wide(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count_)]);
    if (wide == nullptr)
        return false;
    for (int j = 0; j < filled; ++j)
        wide[static_cast<std::size_t>(j)] = get(j);
    wide_ = std::move(wide);
    storage_.reset();
    steps_ = nullptr;
    return true;
}

void EntryOffsets::release()
{
    storage_.reset();
    wide_.reset();
    steps_ = nullptr;
    count_ = 0;
}
