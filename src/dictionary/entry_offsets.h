// Where each index entry's headword starts in the stored index bytes.
//
// Offsets are kept as 16-bit steps from the first entry of each run of 16,
// plus one 32-bit start per run: about 2.25 bytes an entry instead of a
// pointer's 8. A run that spans 64 KiB or more (headwords of kilobytes)
// moves the whole table to plain 32-bit offsets. Offsets are set in
// ascending entry order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class EntryOffsets {
public:
    // False when memory ran out; the table is then empty.
    bool allocate(int count);
    // False when memory ran out moving to 32-bit offsets; the caller must
    // then drop the table.
    bool set(int i, std::uint32_t offset)
    {
        if (wide_ == nullptr) {
            if (static_cast<std::size_t>(i) % RUN == 0) {
                const std::size_t run = static_cast<std::size_t>(i) / RUN;
                storage_[2 * run] = static_cast<std::uint16_t>(offset & 0xFFFF);
                storage_[2 * run + 1] = static_cast<std::uint16_t>(offset >> 16);
                steps_[i] = 0;
                last_run_start_ = offset;
                return true;
            }
            if (offset >= last_run_start_ && offset - last_run_start_ <= 0xFFFF) {
                steps_[i] = static_cast<std::uint16_t>(offset - last_run_start_);
                return true;
            }
        }
        return set_wide(i, offset);
    }
    std::uint32_t get(int i) const
    {
        if (wide_)
            return wide_[static_cast<std::size_t>(i)];
        return run_start(static_cast<std::size_t>(i) / RUN) + steps_[i];
    }
    void release();

private:
    static constexpr std::size_t RUN = 16;
    bool set_wide(int i, std::uint32_t offset);
    std::uint32_t run_start(std::size_t run) const
    {
        return static_cast<std::uint32_t>(storage_[2 * run]) | static_cast<std::uint32_t>(storage_[2 * run + 1]) << 16;
    }

    int count_ = 0;
    std::uint32_t last_run_start_ = 0;  // of the run being set
    // Each run's start as two 16-bit halves, then one step per entry.
    std::unique_ptr<std::uint16_t[]> storage_;
    std::uint16_t* steps_ = nullptr;
    std::unique_ptr<std::uint32_t[]> wide_;
};
