/*
 * Serves bytes in file order out of a caller's buffer. The bytes from next_ up to filled_ are
 * still unread; when the two meet, the read functions call refill, which replaces the whole buffer
 * and moves offset_ on.
 */
#include "dictionary/file_stream.h"

#include "platform/base/byte_order.h"
#include "platform/base/file_api.h"

FileStream::FileStream(HANDLE file, std::uint64_t offset, unsigned char* buffer, DWORD capacity)
    : file_(file), offset_(offset), buffer_(buffer), capacity_(capacity)
{
}

bool FileStream::refill()
{
    if (failed_)
        return false;
    // Positioned reads: one call each, and no file pointer to keep.
    const DWORD got = read_file_at(file_, offset_, buffer_, capacity_);
    offset_ += got;
    filled_ = got;
    next_ = 0;
    // End of file and a read error look alike here. Both counters are now 0, so the next byte
    // wanted comes back to refill and fails on failed_.
    if (got == 0) {
        failed_ = true;
        return false;
    }
    return true;
}

bool FileStream::read_u16le(std::uint16_t& value)
{
    unsigned char bytes[2];
    if (!read_byte(bytes[0]) || !read_byte(bytes[1]))
        return false;
    value = load_u16le(bytes);
    return true;
}

bool FileStream::read(unsigned char* dst, std::size_t count)
{
    while (count > 0) {
        if (next_ == filled_ && !refill())
            return false;
        std::size_t take = filled_ - next_;
        if (take > count)
            take = count;
        if (dst != nullptr) {
            std::memcpy(dst, buffer_ + next_, take);
            dst += take;
        }
        next_ += static_cast<DWORD>(take);
        count -= take;
    }
    return true;
}
