// Small dictionary files built byte by byte, for reader tests: PDIC headers,
// index entries, blocks and entries; KDIC (Palm database) files; bit streams
// for the record expansion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"

// Fields of a PDIC header that the reader uses.
struct PdicHeader {
    std::uint16_t version = 0x0400;
    std::int16_t headword_length = 64;
    std::int16_t text_length = 256;
    std::int16_t block_size = 256;
    std::int16_t index_blocks = 1;
    std::uint8_t type_flags = 0;
    std::uint8_t wide_block_numbers = 0;
    std::int32_t extended_header_length = 0;
    std::string magic = "PDIC";  // written at offset 0
};

std::string pdic_header(const PdicHeader& header);
// block number (2 or 4 bytes) + headword + zero byte
std::string pdic_index_entry(std::uint32_t block, const std::string& headword, bool wide = false);
// length, prefix count, tail + zero, attribute 0, text
std::string pdic_v4_entry(std::uint8_t prefix, const std::string& tail, const std::string& text);
// length, prefix count, attribute 0, tail + zero, text
std::string pdic_v5_entry(std::uint8_t prefix, const std::string& tail, const std::string& text);
// leading field (2 or 4 bytes), the entries, the zero length
std::string pdic_block(const std::vector<std::string>& entries, bool wide = false);
// Header, extended header (zeros), index area padded to index_blocks x
// block_size, then each block padded to block_size (longer blocks are kept
// whole and take as many block numbers as they cover).
std::string pdic_file(const PdicHeader& header, const std::string& index_entries,
                      const std::vector<std::string>& blocks);

// Writes bits most significant first, as the KDIC records hold them.
class BitWriter {
public:
    void put(unsigned value, int bits);
    void literal(unsigned char byte);
    void copy(unsigned position, unsigned length_code);
    void end();
    // The bytes so far, the last one padded with zero bits.
    std::string bytes() const;

private:
    std::string bytes_;
    int used_ = 0;  // bits used in the last byte
};

// Every byte as a literal, then the end token.
std::string kdic_literals(const std::string& text);

// A Palm database with the creator "Kdic": record 0 lists the headwords
// (each pair's second string is "x"), then one record per text.
std::string kdic_file(const std::vector<std::string>& headwords, const std::vector<std::string>& records,
                      const std::string& creator = "Kdic");

// Big-endian helpers for hand-made headers.
void put_u16be(std::string& out, std::uint16_t value);
void put_u32be(std::string& out, std::uint32_t value);
void put_u16le(std::string& out, std::uint16_t value);
void put_u32le(std::string& out, std::uint32_t value);

// A page buffer with guard units behind it, filled with a marker so that a
// missing NUL or a write past the page shows.
class PageBuffer {
public:
    static constexpr std::size_t GUARD_UNITS = 64;
    static constexpr char16_t MARK = 0xBEEF;

    PageBuffer() : units_(RESULT_PAGE_UNITS + GUARD_UNITS, MARK) {}
    WCHAR* data() { return units_.data(); }
    const WCHAR* data() const { return units_.data(); }
    // The text before the first NUL of the page.
    std::u16string text() const;
    // True when a NUL lies within the page and nothing behind it was written.
    bool is_sound() const;

private:
    std::vector<char16_t> units_;
};
