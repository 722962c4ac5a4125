/*
 * Reserves one offset slot per started run of 16 entries: 17 entries need two.
 */
#include "dictionary/entry_offsets.h"

#include <new>

bool EntryOffsets::allocate(int capacity)
{
    release();
    if (capacity <= 0)
        return true;
    const std::size_t runs = (static_cast<std::size_t>(capacity) + RUN - 1) / RUN;
    starts_.reset(new (std::nothrow) std::uint32_t[runs]);
    return starts_ != nullptr;
}
