// Where the headwords of a stored index start: the offset of every RUN-th
// entry's headword in the stored bytes, 4 bytes for 16 entries. The entries
// between are found by stepping over the headwords before them, which the
// index walk has already found complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class EntryOffsets {
public:
    static constexpr int RUN = 16;

    // Room for up to `capacity` entries; false when memory ran out.
    bool allocate(int capacity);
    void set(int run, std::uint32_t offset) { starts_[static_cast<std::size_t>(run)] = offset; }
    std::uint32_t get(int run) const { return starts_[static_cast<std::size_t>(run)]; }
    void release() { starts_.reset(); }

private:
    std::unique_ptr<std::uint32_t[]> starts_;
};
