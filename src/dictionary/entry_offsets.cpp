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

bool EntryOffsets::set_wide(int i, std::uint32_t offset)
{
    if (wide_ == nullptr) {
        // A run spans 64 KiB or more: every offset becomes 32-bit.
        std::unique_ptr<std::uint32_t[]> wide(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count_)]);
        if (wide == nullptr)
            return false;
        for (int j = 0; j < i; ++j)
            wide[static_cast<std::size_t>(j)] = get(j);
        wide_ = std::move(wide);
        storage_.reset();
        steps_ = nullptr;
    }
    wide_[static_cast<std::size_t>(i)] = offset;
    return true;
}

void EntryOffsets::release()
{
    storage_.reset();
    wide_.reset();
    steps_ = nullptr;
    count_ = 0;
    last_run_start_ = 0;
}
