// Expansion of KDIC text records: a bit stream of literal bytes and copies of
// 2 to 17 bytes from 2 to 513 bytes back, ended by an end token.
//
// Guarantees of decompress_bounded: it never reads past `input_size` bytes,
// never writes more than `output_capacity` bytes (the NUL included), and
// always NUL-terminates the output when the capacity is at least 1. A copy
// whose source would lie before the start of the output is corruption: the
// text ends before it. One pass, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

struct BitReader {
    const unsigned char* cursor = nullptr;  // the byte the next bit comes from
    std::int64_t bits_consumed = 0;         // modulo 8: bits of *cursor already used
};

// The next n bits (1 to 9), most significant first. The caller makes sure
// they are there.
unsigned read_bits(BitReader& reader, int n);

enum class DecompressStatus {
    finished,     // the end token was read
    input_ended,  // the input ran out, possibly inside a token
    output_full,  // the text was cut at the capacity
    corrupt,      // a copy reached before the start of the output
};

struct DecompressResult {
    DecompressStatus status;
    std::size_t length;  // bytes written before the NUL
};

DecompressResult decompress_bounded(unsigned char* output, std::size_t output_capacity, const unsigned char* input,
                                    std::size_t input_size);

// The unbounded form, for a record known to hold an end token. Copies from
// before the output still end the text.
void decompress(unsigned char* output, const unsigned char* input);
