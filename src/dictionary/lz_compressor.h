// The bit-level LZ scheme of KDIC text records, compressing side.
//
// Output is a token stream that the record decompressor expands back to
// exactly `text`: literals (flag 1, 8 bits) and copies (flag 0, 9-bit window
// position, 4-bit length code for 2 to 17 bytes), closed by the end token
// (flag 0, position 0) and zero bits to the byte. Copies only reach bytes of
// this same output, 2 to 513 bytes back, and only positions the 512-byte
// block window can name, so no copy depends on what lies before the record.
// The parse is optimal in bits for the copies found; the search for them
// follows at most MAX_CHAIN earlier offsets, which costs little size and
// bounds the time on repetitive text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Keeps its tables between texts, so a writer of many records allocates
// them once. The output depends on the text only.
class LzCompressor {
public:
    std::string compress(std::string_view text);

private:
    static constexpr int MAX_CHAIN = 16;
    struct Match {
        int length = 0;  // 0: no copy possible here
        int source = 0;  // offset of the copied bytes
    };
    void find_matches(std::string_view text);

    std::vector<std::int32_t> head_;  // newest offset of each hash of two bytes
    std::vector<std::int32_t> previous_;
    std::vector<Match> matches_;
    std::vector<std::uint32_t> cost_;
    std::vector<std::uint8_t> step_;
};

std::string lz_compress(std::string_view text);

// The window position that makes a copy at write offset `written` start at
// output offset `source`, or 0 when no position names that source.
int lz_window_position(std::size_t written, std::size_t source);

// Upper bound of lz_compress(text).size() for a text of n bytes: every byte
// a literal, plus the end token.
constexpr std::size_t lz_compressed_bound(std::size_t n)
{
    return (n * 9 + 10 + 7) / 8;
}
