/*
 * Checks the byte format of station frames in both directions: frames filled in as structs are
 * encoded and parsed back, and byte strings written by hand are parsed to see them refused. The
 * small helpers turn the pointer and length calls into vectors, so a refused encoding shows as an
 * empty vector. A parse ends as complete, incomplete or malformed, and the tests pin down which of
 * the three a short or wrong input gets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/station/station_protocol.h"

namespace {

std::vector<std::uint8_t> encode(const StationFrame& frame)
{
    std::vector<std::uint8_t> bytes(STATION_MAX_FRAME_SIZE);
    // The encoder returns the number of bytes it wrote, and 0 when it refuses, so this cuts the
    // buffer to the frame or to nothing.
    bytes.resize(encode_station_frame(frame, bytes.data(), bytes.size()));
    return bytes;
}

StationParse parse(const std::vector<std::uint8_t>& bytes, StationFrame& frame, std::size_t& consumed)
{
    return parse_station_frame(bytes.data(), bytes.size(), frame, consumed);
}

// A header followed by a body, spelled out byte by byte.
std::vector<std::uint8_t> raw(std::uint16_t kind, std::uint16_t version, std::vector<std::uint8_t> body,
                              std::uint32_t declared = 0xFFFFFFFF)
{
    // The default 0xFFFFFFFF stands for the real body size. Any other value goes into the header
    // as it is, so a header can announce a length that its body does not have.
    std::uint32_t size = declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declared;
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(kind),       static_cast<std::uint8_t>(kind >> 8),
                                       static_cast<std::uint8_t>(version),    static_cast<std::uint8_t>(version >> 8),
                                       static_cast<std::uint8_t>(size),       static_cast<std::uint8_t>(size >> 8),
                                       static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    for (std::uint8_t byte : body)
        bytes.push_back(byte);
    return bytes;
}

std::vector<StationFrame> sample_frames()
{
    std::vector<StationFrame> frames;
    StationFrame find;
    find.kind = StationFrameKind::find;
    find.has_class_name = true;
    find.class_name = u"Kelmo_";
    find.has_title = true;
    find.title = u"Kelmo \u65E5\u672C";
    frames.push_back(find);
    find.has_title = false;  // any title
    // The text must go along with the flag: an absent title is not sent, so text left here would
    // make same() fail after the round trip.
    find.title.clear();
    frames.push_back(find);
    find.class_name.clear();  // an empty class is not "any"
    frames.push_back(find);

    StationFrame send;
    send.kind = StationFrameKind::send;
    // The 64-bit values have bits set in both halves, so a field cut to 32 bits on its way would
    // not compare equal.
    send.window = 0x123456789ABCDEF0ull;
    send.message = 0x0301;
    send.wparam = 0xFFFFFFFFFFFFFFFFull;
    send.lparam = 0x8000000000000001ull;
    frames.push_back(send);
    send.kind = StationFrameKind::post;
    frames.push_back(send);

    StationFrame child;
    child.kind = StationFrameKind::first_child;
    child.window = 42;
    frames.push_back(child);

    StationFrame front;
    front.kind = StationFrameKind::foreground;
    front.window = 0xFEDCBA98ull;
    front.bring_owned = true;
    frames.push_back(front);

    StationFrame reply;
    reply.kind = StationFrameKind::reply;
    reply.value = 0xA5A5A5A5A5A5A5A5ull;
    frames.push_back(reply);
    return frames;
}

// Also compares fields that a kind does not carry. For a reply, the parser must therefore leave
// window and message as they are in a fresh frame.
bool same(const StationFrame& a, const StationFrame& b)
{
    return a.kind == b.kind && a.window == b.window && a.message == b.message && a.wparam == b.wparam &&
           a.lparam == b.lparam && a.bring_owned == b.bring_owned && a.value == b.value &&
           a.has_class_name == b.has_class_name && a.has_title == b.has_title && a.class_name == b.class_name &&
           a.title == b.title;
}

TEST(StationProtocol, EveryKindRoundTripsAndEveryPrefixWaitsForMore)
{
    for (const StationFrame& original : sample_frames()) {
        std::vector<std::uint8_t> bytes = encode(original);
        ASSERT_FALSE(bytes.empty());
        // Two frames back to back: the first is taken, the second stays.
        std::vector<std::uint8_t> twice = bytes;
        twice.insert(twice.end(), bytes.begin(), bytes.end());
        StationFrame decoded;
        std::size_t consumed = 0;
        ASSERT_EQ(parse(twice, decoded, consumed), StationParse::complete);
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_TRUE(same(decoded, original)) << "kind " << static_cast<int>(original.kind);

        // Runs from the empty input to one byte short of the frame. A reply of 8 header and 8
        // value bytes is tried at 0 to 15 bytes, and none of these may be taken for a bad frame.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(size));
            EXPECT_EQ(parse(prefix, decoded, consumed), StationParse::incomplete) << "prefix " << size;
        }
    }
}

TEST(StationProtocol, BadFramesAreMalformed)
{
    std::vector<std::uint8_t> window(8, 0);
    // A find body opens with two little-endian unit counts, class first and then title, where
    // 0xFFFF means any. So 0x01 0x01 is a class of 257 units and 0x01 0x04 a title of 1025. In the
    // case of disagreeing lengths the class claims 2 units while the body holds one.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"unknown kind, judged on its first two bytes", {0x09, 0x00}},
        {"other version, judged before the length", {0x04, 0x00, 0x02, 0x00}},
        {"body longer than any frame", raw(4, 1, {}, STATION_MAX_BODY_SIZE + 1)},
        {"first_child with a longer body", raw(4, 1, std::vector<std::uint8_t>(16, 0))},
        {"first_child with a shorter body", raw(4, 1, std::vector<std::uint8_t>(4, 0))},
        {"reply with no value", raw(0x80, 1, {})},
        {"send with padding set", raw(2, 1,
                                      [] {
                                          // Byte 12 lies in the padding and the rest is zero, so
                                          // nothing but that byte can cause the refusal.
                                          std::vector<std::uint8_t> b(32, 0);
                                          b[12] = 1;
                                          return b;
                                      }())},
        {"foreground asking for owned = 2", raw(5, 1,
                                                [] {
                                                    std::vector<std::uint8_t> b(16, 0);
                                                    // The owned flag follows the eight-byte window, and
                                                    // 2 is neither of the values a bool can have.
                                                    b[8] = 2;
                                                    return b;
                                                }())},
        {"find without lengths", raw(1, 1, {0x01, 0x00})},
        {"find with a class over the limit", raw(1, 1, {0x01, 0x01, 0xFF, 0xFF})},
        {"find with a title over the limit", raw(1, 1, {0xFF, 0xFF, 0x01, 0x04})},
        {"find whose lengths disagree with the body", raw(1, 1, {0x02, 0x00, 0xFF, 0xFF, 'A', 0x00})},
        {"find with a NUL unit", raw(1, 1, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00})},
        {"find with units after 'any'", raw(1, 1, {0xFF, 0xFF, 0xFF, 0xFF, 'A', 0x00})},
    };
    for (const Case& c : cases) {
        StationFrame frame;
        // Starts at a value the parser would not produce here, so the check for 0 shows that it is
        // written on failure too.
        std::size_t consumed = 99;
        EXPECT_EQ(parse(c.bytes, frame, consumed), StationParse::malformed) << c.what;
        EXPECT_EQ(consumed, 0u) << c.what;
    }
}

TEST(StationProtocol, EncoderRefusesTextsThatCannotCross)
{
    StationFrame find;
    find.kind = StationFrameKind::find;
    find.has_class_name = true;
    // A class of exactly the limit still encodes; the one unit added below tips it over.
    find.class_name.assign(STATION_CLASS_NAME_LIMIT, u'a');
    EXPECT_FALSE(encode(find).empty());
    find.class_name.push_back(u'a');
    EXPECT_TRUE(encode(find).empty());

    find.class_name = u"A";
    find.has_title = true;
    // Assigned as a list of units, because a plain literal would end at the NUL and the text would
    // be just "a".
    find.title.assign({u'a', u'\0', u'b'});
    EXPECT_TRUE(encode(find).empty());

    // One byte too small for a reply with its eight-byte value. The encoder must answer 0 and not
    // a partial frame.
    std::uint8_t small[STATION_HEADER_SIZE + 7];
    StationFrame reply;
    reply.kind = StationFrameKind::reply;
    EXPECT_EQ(encode_station_frame(reply, small, sizeof small), 0u);
}

}  // namespace
