// Appends units to a ResultPage without passing its end.
//
// The writer keeps `reserve` units free at the end for the terminator. What
// does not fit is dropped and the writer turns full; the reader then stops,
// so a page holds the entries up to the one that filled it.
#pragma once

#include <cstddef>

#include "platform/base/windows_types.h"

class PageWriter {
public:
    PageWriter(WCHAR* page, std::size_t capacity, std::size_t reserve) : page_(page), limit_(capacity - reserve) {}

    bool is_full() const { return full_; }
    std::size_t length() const { return used_; }
    WCHAR* cursor() const { return page_ + used_; }
    // Units that can still be written before the reserve.
    std::size_t room() const { return limit_ - used_; }

    // Bytes of a widened byte string: one unit per byte, up to the first zero.
    void put_bytes(const unsigned char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count && bytes[i] != 0; ++i)
            put(bytes[i]);
    }
    void put(WCHAR unit)
    {
        if (used_ == limit_) {
            full_ = true;
            return;
        }
        page_[used_++] = unit;
    }
    void put_line_break()
    {
        put(u'\r');
        put(u'\n');
    }
    // Units that someone else wrote at cursor().
    void advance(std::size_t count, bool truncated)
    {
        used_ += count <= room() ? count : room();
        if (truncated)
            full_ = true;
    }
    // Terminator units at the end of what was written; they fall in the reserve.
    void terminate(std::size_t nuls)
    {
        for (std::size_t i = 0; i < nuls; ++i)
            page_[used_ + i] = 0;
    }

private:
    WCHAR* page_;
    std::size_t limit_;
    std::size_t used_ = 0;
    bool full_ = false;
};
