/*
 * Checks the KDIC text expansion on hand-made and on random bit streams. Streams are given as
 * bytes or built with BitWriter, most go through expand(), which appends the zero byte and adds
 * guard bytes, and come back as a status and a text. Fixed cases compare with text written out
 * here; random ones compare with expand_step_by_step(), a second decoder that reads one field at a
 * time. The damaged streams check the three early stops: input used up, output full, and a copy
 * that reaches before the start of the text.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dictionary/kdic_decompress.h"
#include "support/dictionary_fixtures.h"

namespace {

using namespace std::string_literals;

// There is no separate length: text.size() carries it, zero bytes in the text included.
struct Expanded {
    DecompressStatus status;
    std::string text;  // what was written before the NUL
};

// Expands `input` (a zero byte appended, as the reader does) into a buffer
// with guard bytes, and checks the NUL and the guard.
Expanded expand(const std::string& input, std::size_t capacity = 4096)
{
    std::vector<unsigned char> in(input.begin(), input.end());
    in.push_back(0);
    // The decoder is told only `capacity`, so a write into the 16 extra bytes shows as a value
    // other than 0xAA.
    std::vector<unsigned char> out(capacity + 16, 0xAA);
    DecompressResult result = decompress_bounded(out.data(), capacity, in.data(), in.size());
    // The length leaves out the NUL, so capacity - 1 is the largest valid value.
    EXPECT_LT(result.length, capacity);
    EXPECT_EQ(out[result.length], 0);
    for (std::size_t i = capacity; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xAA) << "written past the capacity at " << i;
    // Built from a range and not from a C string, so that a literal zero byte inside the text
    // survives.
    return {result.status, std::string(out.begin(), out.begin() + static_cast<long>(result.length))};
}

// 600 distinct-enough literal bytes: byte i holds i modulo 251.
std::string six_hundred_bytes()
{
    std::string text;
    // 512 modulo 251 is 10, so bytes one block apart differ and a copy from the wrong block gives
    // other text. With a modulus of 256 the two would be equal.
    for (int i = 0; i < 600; ++i)
        text.push_back(static_cast<char>(i % 251));
    return text;
}

TEST(KdicDecompress, WorkedExample)
{
    // The bits read 1 01100001 ('a'), 1 01100010 ('b'), then 0 000000001 0001: position 1, length
    // code 1, so three bytes from the start, "aba". Ten zero bits, a copy flag and position 0, end
    // the text.
    Expanded result = expand("\xB0\xD8\x80\x11\x00\x00"s);
    EXPECT_EQ(result.status, DecompressStatus::finished);
    EXPECT_EQ(result.text, "ababa");

    unsigned char output[16];
    // This call passes no sizes, so the end token alone stops it; the last byte is the zero that
    // expand() would append.
    const unsigned char input[] = {0xB0, 0xD8, 0x80, 0x11, 0x00, 0x00, 0x00};
    decompress(output, input);
    EXPECT_STREQ(reinterpret_cast<const char*>(output), "ababa");
}

TEST(KdicDecompress, TokenShapes)
{
    struct Case {
        const char* name;
        std::string input;
        std::string text;
    };
    BitWriter abab;
    abab.literal('a');
    abab.literal('b');
    abab.copy(1, 3);  // five bytes from distance 2, each feeding the next
    abab.end();
    BitWriter longest;
    longest.literal('x');
    longest.literal('y');
    // The length is a 4-bit code plus 2, so 17 is the longest copy. Only two bytes exist before
    // it; the other 15 come from its own output.
    longest.copy(1, 15);
    longest.end();
    BitWriter shortest;
    shortest.literal('x');
    shortest.literal('y');
    shortest.copy(1, 0);
    shortest.end();
    BitWriter zero;
    zero.literal('a');
    // A zero byte is data when it comes as a literal; what ends the text is position 0 in a copy
    // token.
    zero.literal(0);
    zero.literal('b');
    zero.end();
    const Case cases[] = {
        {"end token first", "\x00\x00"s, ""},
        {"overlapping copy repeats", abab.bytes(), "abababa"},
        {"length code 15 copies 17", longest.bytes(), "xy" + std::string("xyxyxyxyxyxyxyxyx")},
        {"length code 0 copies 2", shortest.bytes(), "xyxy"},
        {"a literal zero byte is stored", zero.bytes(), "a\0b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expanded result = expand(c.input);
        EXPECT_EQ(result.status, DecompressStatus::finished);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(KdicDecompress, WindowPositionsAfterSixHundredBytes)
{
    // 600 bytes written: offset 88 inside the second 512-byte block.
    struct Case {
        unsigned position;
        std::size_t source;
    };
    // Positions count from 1 inside a block. 50 lies below 88, so it means this block: 512 + 50 -
    // 1 = 561. 100 is not yet written here, so it means the block before: 99. 88 is the boundary
    // case: equal to the offset already means the block before, hence 87 and not 599.
    const Case cases[] = {{50, 561}, {100, 99}, {88, 87}};
    const std::string prefix = six_hundred_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        BitWriter writer;
        for (char byte : prefix)
            writer.literal(static_cast<unsigned char>(byte));
        writer.copy(c.position, 0);
        writer.end();
        Expanded result = expand(writer.bytes());
        // This must stop the test on failure, because substr(600) throws when the text is shorter
        // than that.
        ASSERT_EQ(result.text.size(), 602u);
        EXPECT_EQ(result.text.substr(600), prefix.substr(c.source, 2));
    }
}

TEST(KdicDecompress, FieldsSpanByteBoundaries)
{
    // After 3 bits, a 9-bit field takes the five low bits of the first byte
    // and the top four of the next.
    const unsigned char bytes[] = {0xB9, 0x6F};
    // 0xB9 0x6F is 101 11001 0110 1111: the first field is 101, the second 110010110, the third
    // 1111.
    BitReader reader;
    reader.cursor = bytes;
    EXPECT_EQ(read_bits(reader, 3), 0x5u);
    EXPECT_EQ(read_bits(reader, 9), 0x196u);
    // After 12 bits the cursor stays on the half-read second byte; it moves on only when the last
    // four bits are taken.
    EXPECT_EQ(reader.cursor, bytes + 1);
    EXPECT_EQ(reader.bits_consumed, 12);
    EXPECT_EQ(read_bits(reader, 4), 0xFu);
    EXPECT_EQ(reader.cursor, bytes + 2);
}

TEST(KdicDecompress, DamagedStreamsStopInsideTheirBuffers)
{
    // FF and the appended zero: a literal FE, then 7 bits, too few for a token.
    Expanded open_ended = expand("\xFF"s);
    EXPECT_EQ(open_ended.status, DecompressStatus::input_ended);
    EXPECT_EQ(open_ended.text, "\xFE");

    BitWriter before_start;
    before_start.literal('a');
    before_start.literal('b');
    before_start.literal('c');
    before_start.copy(5, 0);  // 5 >= r = 3 with no previous block
    before_start.literal('z');
    before_start.end();
    Expanded corrupt = expand(before_start.bytes());
    EXPECT_EQ(corrupt.status, DecompressStatus::corrupt);
    EXPECT_EQ(corrupt.text, "abc");

    BitWriter many;
    for (int i = 0; i < 100; ++i)
        many.literal('q');
    many.end();
    // Capacity 10 holds nine bytes and the NUL.
    Expanded full = expand(many.bytes(), 10);
    EXPECT_EQ(full.status, DecompressStatus::output_full);
    EXPECT_EQ(full.text, std::string(9, 'q'));

    BitWriter copy_overflow;
    copy_overflow.literal('x');
    copy_overflow.literal('y');
    copy_overflow.copy(1, 15);
    copy_overflow.end();
    // The copy itself is cut: two literals and three of its 17 bytes fill the five places before
    // the NUL.
    Expanded cut_copy = expand(copy_overflow.bytes(), 6);
    EXPECT_EQ(cut_copy.status, DecompressStatus::output_full);
    EXPECT_EQ(cut_copy.text, "xyxyx");

    // An empty vector may give a null data pointer, so with size 0 no byte may be read. The output
    // still gets its NUL.
    std::vector<unsigned char> nothing;
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(decompress_bounded(out, 4, nothing.data(), 0).status, DecompressStatus::input_ended);
    EXPECT_EQ(out[0], 0);
}

TEST(KdicDecompress, StopsAtTheInputEndWithoutAnEndToken)
{
    // Every byte 0xFF: literals of 0xFF forever, as far as the input goes.
    std::vector<unsigned char> input(9, 0xFF);
    std::vector<unsigned char> out(64, 0xAA);
    DecompressResult result = decompress_bounded(out.data(), out.size(), input.data(), input.size());
    EXPECT_EQ(result.status, DecompressStatus::input_ended);
    EXPECT_EQ(result.length, 8u);  // 72 bits hold eight 9-bit literals
    EXPECT_EQ(out[8], 0);
}

// The expansion step by step as written down, every field through read_bits,
// for comparison with the reader's faster token decoding.
std::string expand_step_by_step(const std::vector<unsigned char>& input)
{
    // The reader is given a start and no end, so the loop compares the bits left with the width of
    // each field before reading it.
    BitReader reader;
    reader.cursor = input.data();
    const std::int64_t bits = static_cast<std::int64_t>(input.size()) * 8;
    std::string out;
    for (;;) {
        if (bits - reader.bits_consumed < 1)
            return out;
        if (read_bits(reader, 1) == 1) {
            if (bits - reader.bits_consumed < 8)
                return out;
            out.push_back(static_cast<char>(read_bits(reader, 8)));
            continue;
        }
        if (bits - reader.bits_consumed < 9)
            return out;
        std::size_t p = read_bits(reader, 9);
        // Position 0 is the end token, which is why real positions start at 1.
        if (p == 0 || bits - reader.bits_consumed < 4)
            return out;
        std::size_t count = read_bits(reader, 4) + 2;
        std::size_t r = out.size() % 512;
        std::size_t base = out.size() - r;
        if (p >= r && base == 0)
            return out;
        // With 600 bytes out, r is 88 and base 512: p = 50 gives 561, p = 100 gives 99. The check
        // above keeps the subtraction of 512 from going below zero in the first block.
        std::size_t source = p < r ? base + p - 1 : base + p - 1 - 512;
        // Bytes are appended one by one, since a copy may read bytes that it has just written.
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(out[source + i]);
    }
}

TEST(KdicDecompress, AgreesWithTheStepByStepExpansion)
{
    // The fixed seed repeats the same rounds on each run, so the round number in a failure message
    // is enough to find the stream again.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        // Mostly literals and short copies, so that streams run long.
        BitWriter writer;
        const int tokens = static_cast<int>(random() % 400);
        std::size_t written = 0;
        for (int t = 0; t < tokens; ++t) {
            // Two literals come first so that a copy has something to read. Later copies may still
            // point before the start; both decoders must then stop at the same place.
            if (written < 2 || random() % 3 != 0) {
                writer.literal(static_cast<unsigned char>(random()));
                ++written;
            } else {
                writer.copy(static_cast<unsigned>(random() % 511 + 1), static_cast<unsigned>(random() % 16));
                // The shortest copy length is counted, so `written` is a lower bound.
                written += 2;
            }
        }
        if (random() % 2 == 0)
            writer.end();
        std::string bytes = writer.bytes();
        // The cut is strictly shorter than the stream and can fall inside a token.
        if (!bytes.empty() && random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        std::vector<unsigned char> input(bytes.begin(), bytes.end());
        input.push_back(0);
        // Some outputs too small for the text: it is cut, never overrun.
        const std::size_t capacity = random() % 4 == 0 ? 1 + random() % 2000 : 1 << 14;
        std::vector<unsigned char> out(capacity);
        DecompressResult result = decompress_bounded(out.data(), out.size(), input.data(), input.size());
        // The reference has no output limit, so its text is cut to leave room for the NUL; at
        // capacity 1 it becomes empty. The status is not compared.
        std::string expected = expand_step_by_step(input).substr(0, capacity - 1);
        ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(result.length)), expected) << round;
    }
}

}  // namespace
