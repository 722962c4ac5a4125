/*
 * Builds dictionary files in memory as byte strings, and checks the page a reader fills. PDIC
 * numbers are written little-endian, while the KDIC database header and record list are
 * big-endian. For PDIC, entries are joined into blocks, and pdic_file puts the header, index and
 * blocks together; for KDIC, BitWriter produces the records that kdic_file lays out behind their
 * offsets. Field values are written as given, so a test can also make a file whose header
 * contradicts its content.
 */
#include "support/dictionary_fixtures.h"

#include <cstring>

void put_u16be(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

void put_u32be(std::string& out, std::uint32_t value)
{
    put_u16be(out, static_cast<std::uint16_t>(value >> 16));
    put_u16be(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

void put_u16le(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put_u32le(std::string& out, std::uint32_t value)
{
    put_u16le(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put_u16le(out, static_cast<std::uint16_t>(value >> 16));
}

namespace {

// Overwrites two bytes in place and does not grow the string, so at + 1 must lie within it.
void set_u16le(std::string& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::string pdic_header(const PdicHeader& header)
{
    std::string out(256, '\0');
    // Cut at 100 bytes so that a long magic cannot run into the fields that start at 140.
    std::memcpy(out.data(), header.magic.data(), header.magic.size() < 100 ? header.magic.size() : 100);
    set_u16le(out, 140, header.version);
    set_u16le(out, 142, static_cast<std::uint16_t>(header.headword_length));
    set_u16le(out, 144, static_cast<std::uint16_t>(header.text_length));
    set_u16le(out, 146, static_cast<std::uint16_t>(header.block_size));
    set_u16le(out, 148, static_cast<std::uint16_t>(header.index_blocks));
    out[165] = static_cast<char>(header.type_flags);
    out[180] = static_cast<char>(header.wide_block_numbers);
    auto ext = static_cast<std::uint32_t>(header.extended_header_length);
    set_u16le(out, 184, static_cast<std::uint16_t>(ext & 0xFFFF));
    set_u16le(out, 186, static_cast<std::uint16_t>(ext >> 16));
    return out;
}

std::string pdic_index_entry(std::uint32_t block, const std::string& headword, bool wide)
{
    std::string out;
    if (wide)
        put_u32le(out, block);
    else
        put_u16le(out, static_cast<std::uint16_t>(block));
    out += headword;
    out.push_back('\0');
    return out;
}

std::string pdic_v4_entry(std::uint8_t prefix, const std::string& tail, const std::string& text)
{
    std::string out;
    // Counts the tail, its zero, the attribute and the text, but not the length field or the
    // prefix byte. Tail "ab" with text "xyz" gives 7 in an entry of 10 bytes.
    put_u16le(out, static_cast<std::uint16_t>(tail.size() + 1 + 1 + text.size()));
    out.push_back(static_cast<char>(prefix));
    out += tail;
    out.push_back('\0');
    out.push_back('\0');  // attribute
    out += text;
    return out;
}

std::string pdic_v5_entry(std::uint8_t prefix, const std::string& tail, const std::string& text)
{
    std::string out;
    // Here the attribute stands before the tail and is not counted: "ab" with "xyz" gives 6,
    // though the entry again takes 10 bytes.
    put_u16le(out, static_cast<std::uint16_t>(tail.size() + 1 + text.size()));
    out.push_back(static_cast<char>(prefix));
    out.push_back('\0');  // attribute
    out += tail;
    out.push_back('\0');
    out += text;
    return out;
}

std::string pdic_block(const std::vector<std::string>& entries, bool wide)
{
    std::string out;
    if (wide)
        put_u32le(out, 1);
    else
        put_u16le(out, 1);
    for (const std::string& entry : entries)
        out += entry;
    put_u16le(out, 0);
    return out;
}

std::string pdic_file(const PdicHeader& header, const std::string& index_entries,
                      const std::vector<std::string>& blocks)
{
    std::string out = pdic_header(header);
    out.append(static_cast<std::size_t>(header.extended_header_length), '\0');
    std::string area = index_entries;
    std::size_t area_size = static_cast<std::size_t>(header.index_blocks) * static_cast<std::size_t>(header.block_size);
    // An index longer than its area is not cut, and then the blocks start later than the header
    // says.
    if (area.size() < area_size)
        area.append(area_size - area.size(), '\0');
    out += area;
    for (const std::string& block : blocks) {
        out += block;
        std::size_t size = static_cast<std::size_t>(header.block_size);
        // Fills up to the next multiple: a block of 300 bytes at size 256 gets 212 zeros and
        // covers two block numbers. A size of 0 must skip this, as the remainder would divide by
        // zero.
        if (size > 0 && block.size() % size != 0)
            out.append(size - block.size() % size, '\0');
    }
    return out;
}

void BitWriter::put(unsigned value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        // Zero means that no byte exists yet or that the last one is full. From empty, put(5, 3)
        // appends a byte, sets it to 0xA0 and leaves used_ at 3.
        if (used_ == 0)
            bytes_.push_back('\0');
        if ((value >> i) & 1)
            bytes_.back() = static_cast<char>(static_cast<unsigned char>(bytes_.back()) | (0x80u >> used_));
        used_ = (used_ + 1) % 8;
    }
}

void BitWriter::literal(unsigned char byte)
{
    put(1, 1);
    put(byte, 8);
}

void BitWriter::copy(unsigned position, unsigned length_code)
{
    // A 0 bit marks a copy, as a 1 bit marks a literal. Position 0 is what end() writes, so a real
    // copy needs a position from 1 to 511.
    put(0, 1);
    put(position, 9);
    put(length_code, 4);
}

void BitWriter::end()
{
    put(0, 1);
    put(0, 9);
}

std::string BitWriter::bytes() const
{
    return bytes_;
}

std::string kdic_literals(const std::string& text)
{
    BitWriter writer;
    for (char c : text)
        writer.literal(static_cast<unsigned char>(c));
    // The end token takes 10 bits, so even an empty text gives two bytes.
    writer.end();
    return writer.bytes();
}

std::string kdic_file(const std::vector<std::string>& headwords, const std::vector<std::string>& records,
                      const std::string& creator)
{
    // Record 0, which holds the headwords, is counted too.
    const std::uint32_t count = static_cast<std::uint32_t>(records.size() + 1);
    std::string record0(16 + 2 * records.size(), '\0');
    for (const std::string& headword : headwords) {
        record0 += headword;
        record0.push_back('\0');
        record0 += "x";
        record0.push_back('\0');
    }
    std::string out(78, '\0');
    out.replace(32, 10, "KdicTest00");
    out.replace(60, 4, "Dict");
    // The creator needs at least four characters; a shorter one would shrink the header and shift
    // everything behind it.
    out.replace(64, 4, creator.substr(0, 4));
    out[76] = static_cast<char>(count >> 8);
    out[77] = static_cast<char>(count & 0xFF);
    // The records start behind the 78-byte header and 8 bytes of list for each record. With two
    // texts, count is 3 and record 0 begins at 102.
    std::uint32_t offset = 78 + 8 * count;
    std::vector<std::uint32_t> offsets;
    offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(record0.size());
    for (const std::string& record : records) {
        offsets.push_back(offset);
        offset += static_cast<std::uint32_t>(record.size());
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        put_u32be(out, offsets[i]);
        put_u32be(out, i);
    }
    out += record0;
    for (const std::string& record : records)
        out += record;
    return out;
}

std::u16string PageBuffer::text() const
{
    // Stops at the end of the page, so a missing NUL does not let the guard units into the text.
    std::size_t n = 0;
    while (n < RESULT_PAGE_UNITS && units_[n] != 0)
        ++n;
    return std::u16string(units_.data(), n);
}

bool PageBuffer::is_sound() const
{
    // Units between the first NUL and the end of the page are not judged, as a reader may leave
    // anything there. The guard units must all still hold MARK.
    bool terminated = false;
    for (std::size_t i = 0; i < RESULT_PAGE_UNITS && !terminated; ++i)
        terminated = units_[i] == 0;
    for (std::size_t i = RESULT_PAGE_UNITS; i < units_.size(); ++i)
        if (units_[i] != MARK)
            return false;
    return terminated;
}
