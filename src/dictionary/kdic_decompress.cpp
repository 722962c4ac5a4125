#include "dictionary/kdic_decompress.h"

#include <limits>

namespace {

constexpr std::size_t WINDOW_BLOCK = 512;
constexpr int POSITION_BITS = 9;
constexpr int LENGTH_BITS = 4;
constexpr unsigned MIN_COPY = 2;

}  // namespace

unsigned read_bits(BitReader& reader, int n)
{
    unsigned value = 0;
    while (n > 0) {
        const int used = static_cast<int>(reader.bits_consumed & 7);
        const int avail = 8 - used;
        const unsigned byte = *reader.cursor & (0xFFu >> used);
        if (n < avail) {
            value += byte >> (avail - n);
            reader.bits_consumed += n;
            return value;
        }
        // Take the rest of this byte as the high part and go on with the next.
        n -= avail;
        value += byte << n;
        reader.bits_consumed += avail;
        ++reader.cursor;
    }
    return value;
}

DecompressResult decompress_bounded(unsigned char* output, std::size_t output_capacity, const unsigned char* input,
                                    std::size_t input_size)
{
    if (output_capacity == 0)
        return {DecompressStatus::output_full, 0};
    constexpr std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max() / 8;
    const std::uint64_t input_bits = (input_size < max_bytes ? input_size : max_bytes) * 8;
    BitReader reader;
    reader.cursor = input;
    // Every field is checked against the bits left before it is read.
    auto has_bits = [&](int n) {
        return input_bits - static_cast<std::uint64_t>(reader.bits_consumed) >= static_cast<std::uint64_t>(n);
    };
    const std::size_t max_length = output_capacity - 1;
    std::size_t length = 0;
    DecompressStatus status = DecompressStatus::finished;
    for (;;) {
        if (!has_bits(1)) {
            status = DecompressStatus::input_ended;
            break;
        }
        if (read_bits(reader, 1) == 1) {
            if (!has_bits(8)) {
                status = DecompressStatus::input_ended;
                break;
            }
            const unsigned literal = read_bits(reader, 8);
            if (length == max_length) {
                status = DecompressStatus::output_full;
                break;
            }
            output[length++] = static_cast<unsigned char>(literal);
            continue;
        }
        if (!has_bits(POSITION_BITS)) {
            status = DecompressStatus::input_ended;
            break;
        }
        const unsigned position = read_bits(reader, POSITION_BITS);
        if (position == 0)
            break;
        if (!has_bits(LENGTH_BITS)) {
            status = DecompressStatus::input_ended;
            break;
        }
        const unsigned count = read_bits(reader, LENGTH_BITS) + MIN_COPY;
        // The position names an offset inside the current 512-byte block when
        // below the write offset in it, otherwise inside the previous block.
        const std::size_t in_block = length % WINDOW_BLOCK;
        const std::size_t base = length - in_block;
        std::size_t source = 0;
        if (position < in_block) {
            source = base + position - 1;
        } else if (base == 0) {
            // There is no previous block: the source lies before the output.
            status = DecompressStatus::corrupt;
            break;
        } else {
            source = base + position - 1 - WINDOW_BLOCK;
        }
        // Byte by byte: an overlapping source repeats what was just written.
        for (unsigned i = 0; i < count; ++i) {
            if (length == max_length) {
                status = DecompressStatus::output_full;
                break;
            }
            output[length] = output[source + i];
            ++length;
        }
        if (status == DecompressStatus::output_full)
            break;
    }
    output[length] = 0;
    return {status, length};
}

void decompress(unsigned char* output, const unsigned char* input)
{
    decompress_bounded(output, std::numeric_limits<std::size_t>::max(), input,
                       std::numeric_limits<std::size_t>::max());
}
