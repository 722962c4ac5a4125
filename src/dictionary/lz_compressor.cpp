#include "dictionary/lz_compressor.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "dictionary/kdic_format.h"
#include "platform/base/byte_order.h"

namespace {

constexpr int MAX_KEY_BITS = 16;  // two bytes

class BitWriter {
public:
    explicit BitWriter(std::size_t reserve) { bytes_.reserve(reserve); }
    // Appends the low `count` (at most 25) bits of value, most significant first.
    void put(std::uint32_t value, int count)
    {
        pending_ = (pending_ << count) | (value & ((1u << count) - 1));
        pending_bits_ += count;
        while (pending_bits_ >= 8) {
            pending_bits_ -= 8;
            bytes_.push_back(static_cast<char>(pending_ >> pending_bits_));
        }
    }
    // Pads the last byte with zero bits.
    std::string take()
    {
        if (pending_bits_ > 0)
            put(0, 8 - pending_bits_);
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    std::uint32_t pending_ = 0;  // the low pending_bits_ bits are not yet written
    int pending_bits_ = 0;
};

// Bytes a and b have in common, up to `longest`; both must hold that many.
int common_length(const char* a, const char* b, int longest)
{
    int length = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; length + 8 <= longest; length += 8) {
            std::uint64_t x = 0, y = 0;
            std::memcpy(&x, a + length, 8);
            std::memcpy(&y, b + length, 8);
            if (x != y)
                return length + std::countr_zero(x ^ y) / 8;
        }
    }
    while (length < longest && a[length] == b[length])
        ++length;
    return length;
}

}  // namespace

int lz_window_position(std::size_t written, std::size_t source)
{
    if (source >= written || written - source < 2 || written - source > KDIC_MAX_COPY_DISTANCE)
        return 0;
    const std::size_t r = written % KDIC_WINDOW_BLOCK;
    const std::size_t base = written - r;
    // p < r names offset p - 1 of the current block, p >= r the previous one.
    std::size_t p;
    if (source >= base) {
        p = source - base + 1;
        if (p >= r)
            return 0;
    } else {
        p = source + KDIC_WINDOW_BLOCK - base + 1;
        if (p < r || p >= KDIC_WINDOW_BLOCK)
            return 0;
    }
    return static_cast<int>(p);
}

// Longest copy for every offset, through chains of earlier offsets that
// start with two bytes of the same hash, newest first. The window names offsets 2
// to 513 back within the current and the previous block, but not the last
// byte of the previous block.
void LzCompressor::find_matches(std::string_view text)
{
    const std::size_t n = text.size();
    matches_.assign(n, Match{});
    previous_.assign(n, -1);
    // Two bytes hashed into about two slots per offset, at most one per
    // pair of bytes: a small text (each entry a writer checks alone) clears
    // a small table. Chains that mix pairs only cost search steps.
    const int bits = std::min(MAX_KEY_BITS, static_cast<int>(std::bit_width(std::max<std::size_t>(n * 2, 2) - 1)));
    head_.assign(std::size_t{1} << bits, -1);
    auto key = [&](std::size_t i) {
        const std::uint32_t pair = load_u16be(reinterpret_cast<const unsigned char*>(text.data()) + i);
        return bits == MAX_KEY_BITS ? pair : (pair * 0x9E3779B1u) >> (32 - bits);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int longest = static_cast<int>(std::min<std::size_t>(KDIC_MAX_COPY, n - i));
        const std::size_t block = i - i % KDIC_WINDOW_BLOCK;
        const std::uint32_t k = key(i);
        const std::int32_t newest = head_[k];
        Match best;
        std::int32_t s = newest;
        for (int depth = 0; s >= 0 && depth < MAX_CHAIN; s = previous_[static_cast<std::size_t>(s)], ++depth) {
            const auto source = static_cast<std::size_t>(s);
            if (i - source > KDIC_MAX_COPY_DISTANCE)
                break;  // chains only get older
            if (i - source < 2 || source + 1 == block || source + KDIC_WINDOW_BLOCK < block)
                continue;
            // Only a longer copy matters, so its last byte is tried first.
            if (best.length > 0 && text[source + best.length] != text[i + best.length])
                continue;
            const int length = common_length(text.data() + source, text.data() + i, longest);
            if (length > best.length) {
                best = {length, static_cast<int>(source)};
                if (length == longest)
                    break;
            }
        }
        if (best.length >= KDIC_MIN_COPY)
            matches_[i] = best;
        previous_[i] = newest;
        head_[k] = static_cast<std::int32_t>(i);
    }
}

std::string LzCompressor::compress(std::string_view text)
{
    const std::size_t n = text.size();
    find_matches(text);

    // Cheapest encoding of the rest of the text from each offset; a copy may
    // be cut short of its longest length when that pays further on.
    cost_.assign(n + 1, 0);
    step_.assign(n + 1, 1);  // 1: literal, 2..17: copy length
    for (std::size_t i = n; i-- > 0;) {
        cost_[i] = KDIC_LITERAL_BITS + cost_[i + 1];
        step_[i] = 1;
        for (int length = KDIC_MIN_COPY; length <= matches_[i].length; ++length) {
            const std::uint32_t c = KDIC_COPY_BITS + cost_[i + static_cast<std::size_t>(length)];
            if (c < cost_[i]) {
                cost_[i] = c;
                step_[i] = static_cast<std::uint8_t>(length);
            }
        }
    }

    BitWriter out(lz_compressed_bound(n));
    for (std::size_t i = 0; i < n; i += step_[i]) {
        if (step_[i] == 1) {
            out.put(0x100u | static_cast<unsigned char>(text[i]), KDIC_LITERAL_BITS);
        } else {
            const auto position =
                static_cast<std::uint32_t>(lz_window_position(i, static_cast<std::size_t>(matches_[i].source)));
            out.put((position << KDIC_LENGTH_BITS) | static_cast<std::uint32_t>(step_[i] - KDIC_MIN_COPY),
                    KDIC_COPY_BITS);
        }
    }
    out.put(0, 1 + 9);
    return out.take();
}

std::string lz_compress(std::string_view text)
{
    return LzCompressor().compress(text);
}
