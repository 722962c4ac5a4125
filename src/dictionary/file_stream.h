// Sequential reads from a file position through a caller's buffer.
//
// A PDIC block's entries run on until a zero length, however far past the
// block size that is, so the block is read in chunks as the entries need it.
// Guarantees: a read that cannot be served completely (end of file, read
// error, failed seek) returns false, and so does every read after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/windows_types.h"

class FileStream {
public:
    // buffer must hold `capacity` bytes (capacity > 0) for the stream's life.
    FileStream(HANDLE file, std::uint64_t offset, unsigned char* buffer, DWORD capacity);

    bool read_byte(std::uint8_t& value)
    {
        if (next_ == filled_ && !refill())
            return false;
        value = buffer_[next_++];
        return true;
    }
    bool read_u16le(std::uint16_t& value);
    // Copies `count` bytes to dst (dst may be null to skip them).
    bool read(unsigned char* dst, std::size_t count);

private:
    bool refill();

    HANDLE file_;
    std::uint64_t offset_;  // of the next refill
    unsigned char* buffer_;
    DWORD capacity_;
    DWORD filled_ = 0;
    DWORD next_ = 0;
    bool failed_ = false;
};
