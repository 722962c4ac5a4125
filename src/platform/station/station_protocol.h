// The frames stations exchange, stated once.
//
// A frame is an 8-byte header and a body; every number is little-endian.
//   u16 kind   u16 version (STATION_PROTOCOL_VERSION)   u32 body length
//
//   kind         body                                              reply
//   find         u16 class length, u16 title length,              reply: handle or 0
//                class units, title units (UTF-16)
//   send         u64 window, u32 message, u32 0, u64 wparam,       reply: LRESULT
//                u64 lparam
//   post         as send                                           none
//   first_child  u64 window                                        reply: handle or 0
//   foreground   u64 window, u32 bring_owned (0 or 1), u32 0       reply: 1
//   reply        u64 value                                         -
//
// A text length of STATION_TEXT_ANY means "any" and carries no units; other
// lengths are bounded by the limits in station.h and the units hold no NUL.
// Each body has exactly the length its kind implies; anything else is
// malformed. A request for a window the receiver does not own, a malformed
// frame or a refused message ends the connection instead of a reply.
// Stations look windows and first children up in each other's window records
// (window_record.h) and do not wait for the foreground reply; find and
// first_child are still answered for whoever asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/station/station.h"

constexpr std::uint16_t STATION_PROTOCOL_VERSION = 1;
constexpr std::size_t STATION_HEADER_SIZE = 8;
constexpr std::uint16_t STATION_TEXT_ANY = 0xFFFF;
constexpr std::size_t STATION_MAX_BODY_SIZE = 4 + 2 * (STATION_CLASS_NAME_LIMIT + STATION_TITLE_LIMIT);
constexpr std::size_t STATION_MAX_FRAME_SIZE = STATION_HEADER_SIZE + STATION_MAX_BODY_SIZE;

enum class StationFrameKind : std::uint16_t {
    find = 1,
    send = 2,
    post = 3,
    first_child = 4,
    foreground = 5,
    reply = 0x80,
};

struct StationFrame {
    StationFrameKind kind = StationFrameKind::reply;
    std::uint64_t window = 0;     // send, post, first_child, foreground
    std::uint32_t message = 0;    // send, post
    std::uint64_t wparam = 0;     // send, post
    std::uint64_t lparam = 0;     // send, post
    bool bring_owned = false;     // foreground
    std::uint64_t value = 0;      // reply
    bool has_class_name = false;  // find: false matches any class
    bool has_title = false;       // find: false matches any title
    std::u16string class_name;    // find
    std::u16string title;         // find
};

// Whether a request of this kind is answered with a reply frame.
bool station_kind_has_reply(StationFrameKind kind);

enum class StationParse {
    complete,    // `frame` filled, `consumed` bytes used
    incomplete,  // a valid beginning; wait for more bytes
    malformed,   // end the connection
};

// Parses the first frame of data[0, size).
StationParse parse_station_frame(const std::uint8_t* data, std::size_t size, StationFrame& frame,
                                 std::size_t& consumed);

// Writes the frame into out; returns its size, or 0 if it does not fit or
// breaks the rules above (over-long text, a NUL in a text).
std::size_t encode_station_frame(const StationFrame& frame, std::uint8_t* out, std::size_t capacity);
