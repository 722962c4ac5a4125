// A cursor over bytes that came from a file.
//
// Guarantees: nothing here reads outside the range it was given. A failed
// consume_* returns false and leaves the cursor where it was, so a caller can
// stop at the first field that does not fit and keep what it read before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/byte_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class ByteCursor {
public:
    ByteCursor(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return size_ - position_; }
    bool at_end() const { return position_ == size_; }
    const unsigned char* here() const { return data_ + position_; }

    bool consume_u8(std::uint8_t& value)
    {
        if (remaining() < 1)
            return false;
        value = data_[position_++];
        return true;
    }
    bool consume_u16le(std::uint16_t& value) { return consume(value, 2, load_u16le); }
    bool consume_u32le(std::uint32_t& value) { return consume(value, 4, load_u32le); }
    bool consume_u64le(std::uint64_t& value) { return consume(value, 8, load_u64le); }

    bool skip(std::size_t count)
    {
        if (remaining() < count)
            return false;
        position_ += count;
        return true;
    }

    // A zero-terminated string: `text` points at it, `length` excludes the
    // zero byte, and the cursor moves past the zero byte. False, unmoved,
    // when no zero byte lies within the range.
    bool consume_cstring(const unsigned char*& text, std::size_t& length)
    {
        if (remaining() == 0)
            return false;
        const unsigned char* zero = find_zero(here(), data_ + size_);
        if (zero == nullptr)
            return false;
        text = here();
        length = static_cast<std::size_t>(zero - text);
        position_ += length + 1;
        return true;
    }

    // The first zero byte of [p, end), or nullptr: 16 bytes at a time while
    // they are there (headwords are short, and a library call would cost
    // more than most of them take), then byte by byte. Reads nothing
    // outside the range.
    static const unsigned char* find_zero(const unsigned char* p, const unsigned char* end)
    {
#if defined(__SSE2__)
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
            if (zeros != 0)
                return p + __builtin_ctz(static_cast<unsigned>(zeros));
        }
#endif
        for (; p < end; ++p)
            if (*p == 0)
                return p;
        return nullptr;
    }

private:
    template <typename T, typename Load>
    bool consume(T& value, std::size_t width, Load load)
    {
        if (remaining() < width)
            return false;
        value = load(here());
        position_ += width;
        return true;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};
