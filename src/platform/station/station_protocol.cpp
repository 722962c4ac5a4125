/*
 * Turns a StationFrame into the bytes stations exchange and back, refusing bytes that break the
 * layout. parse_station_frame judges the header and hands the body to parse_body, which reads
 * fixed offsets by kind; find varies in length and goes through parse_find. encode_station_frame
 * settles the body size first and then writes at the same offsets, so a layout change has to be
 * made on both sides. Nothing is kept between calls: after an incomplete result the caller passes
 * the frame again from its first byte.
 */
#include "platform/station/station_protocol.h"

#include "platform/station/station_bytes.h"

namespace {

// Sums of the fields: 8 + 4 + 4 + 8 + 8 for a message, 8 + 4 + 4 for foreground.
constexpr std::size_t MESSAGE_BODY_SIZE = 32;  // send, post
constexpr std::size_t WINDOW_BODY_SIZE = 8;    // first_child
constexpr std::size_t FOREGROUND_BODY_SIZE = 16;
constexpr std::size_t REPLY_BODY_SIZE = 8;

// The number of units a find text carries, or -1 if its length field is out of bounds.
long text_units(std::uint16_t length, std::size_t limit)
{
    // Tested before the limit, since 0xFFFF is above both limits and would be refused as too long.
    // An empty text also gives 0 units, so parse_find tells the two apart by the raw length field.
    if (length == STATION_TEXT_ANY)
        return 0;
    if (length > limit)
        return -1;
    return length;
}

bool parse_find(const std::uint8_t* body, std::size_t size, StationFrame& frame)
{
    // find: two length fields, then exactly that many units.
    if (size < 4)
        return false;
    std::uint16_t class_length = load_u16le(body);
    std::uint16_t title_length = load_u16le(body + 2);
    long class_units = text_units(class_length, STATION_CLASS_NAME_LIMIT);
    long title_units = text_units(title_length, STATION_TITLE_LIMIT);
    if (class_units < 0 || title_units < 0)
        return false;
    // Refuses missing and trailing bytes alike, and keeps both reads below inside the body. A
    // class of 3 units with any title needs exactly 4 + 2 * 3 = 10 bytes.
    if (size != 4 + 2 * static_cast<std::size_t>(class_units + title_units))
        return false;
    frame.has_class_name = class_length != STATION_TEXT_ANY;
    frame.has_title = title_length != STATION_TEXT_ANY;
    return read_station_text(body + 4, static_cast<std::size_t>(class_units), frame.class_name) &&
           read_station_text(body + 4 + 2 * class_units, static_cast<std::size_t>(title_units), frame.title);
}

bool parse_body(const std::uint8_t* body, std::size_t size, StationFrame& frame)
{
    switch (frame.kind) {
    case StationFrameKind::find: return parse_find(body, size, frame);
    case StationFrameKind::send:
    case StationFrameKind::post:
        // window, message, padding 0, wparam, lparam
        if (size != MESSAGE_BODY_SIZE || load_u32le(body + 12) != 0)
            return false;
        frame.window = load_u64le(body);
        frame.message = load_u32le(body + 8);
        frame.wparam = load_u64le(body + 16);
        frame.lparam = load_u64le(body + 24);
        return true;
    case StationFrameKind::first_child:
        if (size != WINDOW_BODY_SIZE)
            return false;
        frame.window = load_u64le(body);
        return true;
    case StationFrameKind::foreground: {
        // window, bring_owned 0 or 1, padding 0
        if (size != FOREGROUND_BODY_SIZE)
            return false;
        std::uint32_t bring_owned = load_u32le(body + 8);
        if (bring_owned > 1 || load_u32le(body + 12) != 0)
            return false;
        frame.window = load_u64le(body);
        frame.bring_owned = bring_owned == 1;
        return true;
    }
    case StationFrameKind::reply:
        if (size != REPLY_BODY_SIZE)
            return false;
        frame.value = load_u64le(body);
        return true;
    }
    return false;
}

bool is_known_kind(std::uint16_t kind)
{
    // Casting an unlisted number is well defined because the enum has a fixed underlying type; it
    // matches no case and falls through to false.
    switch (static_cast<StationFrameKind>(kind)) {
    case StationFrameKind::find:
    case StationFrameKind::send:
    case StationFrameKind::post:
    case StationFrameKind::first_child:
    case StationFrameKind::foreground:
    case StationFrameKind::reply: return true;
    }
    return false;
}

}  // namespace

bool station_kind_has_reply(StationFrameKind kind)
{
    // Stated by exclusion: a kind added to the enum counts as answered unless it is named here.
    return kind != StationFrameKind::post && kind != StationFrameKind::reply;
}

StationParse parse_station_frame(const std::uint8_t* data, std::size_t size, StationFrame& frame, std::size_t& consumed)
{
    // Stays 0 unless a whole frame is parsed, so a caller that drops the consumed bytes loses
    // nothing on the other results.
    consumed = 0;
    // Judge each header field as soon as its bytes are there, so that a bad
    // frame is refused without waiting for a body that may never come.
    if (size >= 2 && !is_known_kind(load_u16le(data)))
        return StationParse::malformed;
    if (size >= 4 && load_u16le(data + 2) != STATION_PROTOCOL_VERSION)
        return StationParse::malformed;
    if (size < STATION_HEADER_SIZE)
        return StationParse::incomplete;
    std::uint32_t body_size = load_u32le(data + 4);
    // Comes before the wait for the body, so an incomplete frame always fits in
    // STATION_MAX_FRAME_SIZE bytes. The largest body is 4 + 2 * (256 + 1024) = 2564; a length of
    // 2565 is refused as soon as the header is there.
    if (body_size > STATION_MAX_BODY_SIZE)
        return StationParse::malformed;
    // The subtraction cannot wrap, as size is at least the header's by now.
    if (size - STATION_HEADER_SIZE < body_size)
        return StationParse::incomplete;

    // parse_body sets just the fields of its kind, so values left from an earlier frame must go
    // first. After a malformed body the frame may be partly filled.
    frame = StationFrame{};
    frame.kind = static_cast<StationFrameKind>(load_u16le(data));
    if (!parse_body(data + STATION_HEADER_SIZE, body_size, frame))
        return StationParse::malformed;
    // Bytes past this point belong to the next frame and are not looked at.
    consumed = STATION_HEADER_SIZE + body_size;
    return StationParse::complete;
}

std::size_t encode_station_frame(const StationFrame& frame, std::uint8_t* out, std::size_t capacity)
{
    std::size_t body_size = 0;
    switch (frame.kind) {
    case StationFrameKind::find:
        // These limits also keep the lengths within 16 bits and away from STATION_TEXT_ANY, which
        // a text of 65535 units would otherwise be taken for.
        if ((frame.has_class_name && frame.class_name.size() > STATION_CLASS_NAME_LIMIT) ||
            (frame.has_title && frame.title.size() > STATION_TITLE_LIMIT))
            return 0;
        body_size =
            4 + 2 * ((frame.has_class_name ? frame.class_name.size() : 0) + (frame.has_title ? frame.title.size() : 0));
        break;
    case StationFrameKind::send:
    case StationFrameKind::post: body_size = MESSAGE_BODY_SIZE; break;
    case StationFrameKind::first_child: body_size = WINDOW_BODY_SIZE; break;
    case StationFrameKind::foreground: body_size = FOREGROUND_BODY_SIZE; break;
    case StationFrameKind::reply: body_size = REPLY_BODY_SIZE; break;
    default: return 0;
    }
    std::size_t size = STATION_HEADER_SIZE + body_size;
    // Nothing has been written yet, so this 0 leaves out untouched; a 0 for a NUL further down
    // leaves a partly written frame that must not be sent.
    if (size > capacity)
        return 0;

    store_u16le(out, static_cast<std::uint16_t>(frame.kind));
    store_u16le(out + 2, STATION_PROTOCOL_VERSION);
    store_u32le(out + 4, static_cast<std::uint32_t>(body_size));
    std::uint8_t* body = out + STATION_HEADER_SIZE;
    switch (frame.kind) {
    case StationFrameKind::find: {
        // An absent class takes no room even if class_name holds text, so the title then starts
        // right after the two lengths, as the size above assumed. Class "Edit" with any title
        // gives a body of 4 + 8 = 12 bytes and a frame of 20.
        std::size_t class_units = frame.has_class_name ? frame.class_name.size() : 0;
        store_u16le(body, frame.has_class_name ? static_cast<std::uint16_t>(class_units) : STATION_TEXT_ANY);
        store_u16le(body + 2, frame.has_title ? static_cast<std::uint16_t>(frame.title.size()) : STATION_TEXT_ANY);
        if (frame.has_class_name && !write_station_text(body + 4, frame.class_name))
            return 0;
        if (frame.has_title && !write_station_text(body + 4 + 2 * class_units, frame.title))
            return 0;
        break;
    }
    case StationFrameKind::send:
    case StationFrameKind::post:
        store_u64le(body, frame.window);
        store_u32le(body + 8, frame.message);
        store_u32le(body + 12, 0);
        store_u64le(body + 16, frame.wparam);
        store_u64le(body + 24, frame.lparam);
        break;
    case StationFrameKind::first_child: store_u64le(body, frame.window); break;
    case StationFrameKind::foreground:
        store_u64le(body, frame.window);
        store_u32le(body + 8, frame.bring_owned ? 1 : 0);
        store_u32le(body + 12, 0);
        break;
    case StationFrameKind::reply: store_u64le(body, frame.value); break;
    }
    return size;
}
