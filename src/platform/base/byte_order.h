// Numbers stored in a fixed byte order, whatever the host's. Every file
// format, frame and resource layout reads and writes its numbers through
// these, so the order of the bytes is spelled out here alone.
//
// Callers check that the bytes are there before they load or store.
#pragma once

#include <cstdint>

constexpr std::uint16_t load_u16le(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t load_u32le(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint64_t load_u64le(const unsigned char* p)
{
    return static_cast<std::uint64_t>(load_u32le(p)) | (static_cast<std::uint64_t>(load_u32le(p + 4)) << 32);
}

constexpr std::uint16_t load_u16be(const unsigned char* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

constexpr std::uint32_t load_u32be(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

constexpr void store_u16le(unsigned char* p, std::uint16_t value)
{
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>(value >> 8);
}

constexpr void store_u32le(unsigned char* p, std::uint32_t value)
{
    store_u16le(p, static_cast<std::uint16_t>(value & 0xFFFF));
    store_u16le(p + 2, static_cast<std::uint16_t>(value >> 16));
}

constexpr void store_u64le(unsigned char* p, std::uint64_t value)
{
    store_u32le(p, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    store_u32le(p + 4, static_cast<std::uint32_t>(value >> 32));
}

constexpr void store_u16be(unsigned char* p, std::uint16_t value)
{
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value & 0xFF);
}

constexpr void store_u32be(unsigned char* p, std::uint32_t value)
{
    store_u16be(p, static_cast<std::uint16_t>(value >> 16));
    store_u16be(p + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}
