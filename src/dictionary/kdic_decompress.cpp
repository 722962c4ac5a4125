#include "dictionary/kdic_decompress.h"

#include <cstring>
#include <limits>

#include "dictionary/kdic_format.h"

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

namespace {

enum class TokenKind { literal, copy, end, cut };

struct Token {
    TokenKind kind;
    unsigned value;  // literal: the byte; copy: the position
    unsigned count;  // copy: bytes to copy
};

// The next token. Where at least eight input bytes are known to remain, one
// 64-bit load holds any whole token (at most 14 bits after at most 7 used
// ones); elsewhere each field is read alone, checked against the bits left.
template <bool whole_loads>
inline Token next_token(BitReader& reader, const unsigned char* input, std::size_t input_size, std::uint64_t input_bits)
{
    const auto consumed = static_cast<std::uint64_t>(reader.bits_consumed);
    const std::uint64_t byte = consumed >> 3;
    if (whole_loads && byte + 8 <= input_size) {
        std::uint64_t word = 0;
        std::memcpy(&word, input + byte, 8);
        word = __builtin_bswap64(word) << (consumed & 7);
        Token token;
        int width = 0;
        if (word >> 63) {
            token = {TokenKind::literal, static_cast<unsigned>(word >> 55) & 0xFF, 0};
            width = KDIC_LITERAL_BITS;
        } else {
            const auto position = static_cast<unsigned>(word >> 54) & 0x1FF;
            if (position == 0) {
                token = {TokenKind::end, 0, 0};
                width = 1 + KDIC_POSITION_BITS;
            } else {
                token = {TokenKind::copy, position, (static_cast<unsigned>(word >> 50) & 0xF) + KDIC_MIN_COPY};
                width = KDIC_COPY_BITS;
            }
        }
        reader.bits_consumed += width;
        reader.cursor = input + (static_cast<std::uint64_t>(reader.bits_consumed) >> 3);
        return token;
    }
    auto has_bits = [&](int n) {
        return input_bits - static_cast<std::uint64_t>(reader.bits_consumed) >= static_cast<std::uint64_t>(n);
    };
    if (!has_bits(1))
        return {TokenKind::cut, 0, 0};
    if (read_bits(reader, 1) == 1) {
        if (!has_bits(8))
            return {TokenKind::cut, 0, 0};
        return {TokenKind::literal, read_bits(reader, 8), 0};
    }
    if (!has_bits(KDIC_POSITION_BITS))
        return {TokenKind::cut, 0, 0};
    const unsigned position = read_bits(reader, KDIC_POSITION_BITS);
    if (position == 0)
        return {TokenKind::end, 0, 0};
    if (!has_bits(KDIC_LENGTH_BITS))
        return {TokenKind::cut, 0, 0};
    return {TokenKind::copy, position, read_bits(reader, KDIC_LENGTH_BITS) + KDIC_MIN_COPY};
}

// `bounded`: the input's end and the output's capacity are real, so reads of
// whole 64-bit words and chunked copies may use the slack inside them.
template <bool bounded>
DecompressResult expand(unsigned char* output, std::size_t output_capacity, const unsigned char* input,
                        std::size_t input_size)
{
    if (output_capacity == 0)
        return {DecompressStatus::output_full, 0};
    constexpr std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max() / 8;
    const std::uint64_t input_bits = (input_size < max_bytes ? input_size : max_bytes) * 8;
    BitReader reader;
    reader.cursor = input;
    const std::size_t max_length = output_capacity - 1;
    std::size_t length = 0;
    DecompressStatus status = DecompressStatus::finished;
    for (;;) {
        const Token token = next_token<bounded>(reader, input, input_size, input_bits);
        if (token.kind == TokenKind::end)
            break;
        if (token.kind == TokenKind::cut) {
            status = DecompressStatus::input_ended;
            break;
        }
        if (token.kind == TokenKind::literal) {
            if (length == max_length) {
                status = DecompressStatus::output_full;
                break;
            }
            output[length++] = static_cast<unsigned char>(token.value);
            continue;
        }
        // The position names an offset inside the current 512-byte block when
        // below the write offset in it, otherwise inside the previous block.
        const std::size_t in_block = length % KDIC_WINDOW_BLOCK;
        const std::size_t base = length - in_block;
        std::size_t source = 0;
        if (token.value < in_block) {
            source = base + token.value - 1;
        } else if (base == 0) {
            // There is no previous block: the source lies before the output.
            status = DecompressStatus::corrupt;
            break;
        } else {
            source = base + token.value - 1 - KDIC_WINDOW_BLOCK;
        }
        std::size_t count = token.count;
        if (count > max_length - length) {
            count = max_length - length;
            status = DecompressStatus::output_full;
        }
        // An overlapping source repeats what was just written, so bytes go in
        // increasing order. Eight at a time is the same when the source lies
        // at least eight back; the last chunk may write up to seven bytes
        // past the copy, which later bytes overwrite, so it needs that room.
        std::size_t i = 0;
        if (bounded && length - source >= 8 && max_length - length >= count + 8) {
            for (; i < count; i += 8)
                std::memcpy(output + length + i, output + source + i, 8);
        } else {
            for (; i < count; ++i)
                output[length + i] = output[source + i];
        }
        length += count;
        if (status == DecompressStatus::output_full)
            break;
    }
    output[length] = 0;
    return {status, length};
}

}  // namespace

DecompressResult decompress_bounded(unsigned char* output, std::size_t output_capacity, const unsigned char* input,
                                    std::size_t input_size)
{
    return expand<true>(output, output_capacity, input, input_size);
}

void decompress(unsigned char* output, const unsigned char* input)
{
    // Without known ends, no byte past the one a field needs is read and no
    // byte past the text's NUL is written.
    expand<false>(output, std::numeric_limits<std::size_t>::max(), input, std::numeric_limits<std::size_t>::max());
}
