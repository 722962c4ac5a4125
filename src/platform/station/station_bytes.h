// Little-endian numbers and UTF-16 texts as the station's frames and records
// hold them. Callers check the bounds before they read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::uint16_t read_u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t read_u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(read_u16(p)) | (static_cast<std::uint32_t>(read_u16(p + 2)) << 16);
}

inline std::uint64_t read_u64(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(read_u32(p)) | (static_cast<std::uint64_t>(read_u32(p + 4)) << 32);
}

inline void write_u16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void write_u32(std::uint8_t* p, std::uint32_t v)
{
    write_u16(p, static_cast<std::uint16_t>(v));
    write_u16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

inline void write_u64(std::uint8_t* p, std::uint64_t v)
{
    write_u32(p, static_cast<std::uint32_t>(v));
    write_u32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// `units` UTF-16 units from p into text; false if one is a NUL.
bool read_station_text(const std::uint8_t* p, std::size_t units, std::u16string& text);
// The text's units at p; false if one is a NUL.
bool write_station_text(std::uint8_t* p, const std::u16string& text);
