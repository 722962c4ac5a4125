#include "dictionary/pdic_dictionary.h"

#include <cstring>
#include <limits>

#include "dictionary/file_stream.h"
#include "dictionary/page_writer.h"
#include "dictionary/pdic_format.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"

namespace {

// Entries are read in chunks of at least this much, or of one block.
constexpr DWORD MIN_READ_CHUNK = 4096;

void show_error(const WCHAR* text)
{
    MessageBoxW(nullptr, text, u"Error", MB_ICONERROR);
}

void show_unsupported_version(std::uint16_t version)
{
    static const char digits[] = "0123456789ABCDEF";
    WCHAR hex[5];
    for (int i = 0; i < 4; ++i)
        hex[i] = static_cast<WCHAR>(digits[(version >> (12 - 4 * i)) & 0xF]);
    hex[4] = 0;
    WCHAR text[64];
    wide_format(text, 64, u"This PDIC version (0x%s) is not supported.", hex);
    show_error(text);
}

}  // namespace

PdicDictionary::PdicDictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding,
                               DWORD share_mode)
    : Dictionary(path, index_encoding, term_encoding, share_mode)
{
}

PdicDictionary::PdicDictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding)
    : Dictionary(file, index_encoding, term_encoding)
{
}

PdicDictionary::~PdicDictionary() = default;

std::int16_t PdicDictionary::header_i16(int offset) const
{
    return static_cast<std::int16_t>(load_u16le(header + offset));
}

std::int32_t PdicDictionary::header_i32(int offset) const
{
    return static_cast<std::int32_t>(load_u32le(header + offset));
}

std::uint64_t PdicDictionary::index_start() const
{
    return PDIC_HEADER_BYTES + static_cast<std::uint64_t>(header_i32(PDIC_EXTENDED_HEADER_LENGTH_AT));
}

int PdicDictionary::open()
{
    // Bytes the read does not fill stay zero, so an empty file fails the magic test.
    read_at(0, header, PDIC_HEADER_BYTES);
    if (!has_pdic_magic(header, PDIC_HEADER_BYTES)) {
        show_error(u"This is not PDIC Format File.");
        return 0;
    }
    auto version = static_cast<std::uint16_t>(header_i16(PDIC_VERSION_AT));
    generation = version & PDIC_GENERATION_MASK;
    if (generation != PDIC_GENERATION_4 && generation != PDIC_GENERATION_5) {
        show_unsupported_version(version);
        return 0;
    }
    if (generation == PDIC_GENERATION_5 && (header[PDIC_TYPE_FLAGS_AT] & PDIC_TYPE_FLAG_BOCU1) == 0) {
        show_error(u"This Kelmo only support bocu-1 compression");
        return 0;
    }
    const int headword_length = header_i16(PDIC_HEADWORD_LENGTH_AT);
    const int text_length = header_i16(PDIC_TEXT_LENGTH_AT);
    const int block_size = header_i16(PDIC_BLOCK_SIZE_AT);
    const int index_blocks = header_i16(PDIC_INDEX_BLOCKS_AT);
    // Negative sizes leave nothing sensible to read.
    if (headword_length < 0 || text_length < 0 || block_size < 0 || index_blocks < 0 ||
        header_i32(PDIC_EXTENDED_HEADER_LENGTH_AT) < 0) {
        show_error(u"This is not PDIC Format File.");
        return 0;
    }

    headword_capacity = 2 * static_cast<std::size_t>(headword_length);
    headword_buffer = std::make_unique<unsigned char[]>(headword_capacity + 1);
    text_capacity = static_cast<std::size_t>(text_length);
    text_buffer = std::make_unique<unsigned char[]>(text_capacity + 1);
    block_buffer_size = block_size > static_cast<int>(MIN_READ_CHUNK) ? static_cast<DWORD>(block_size) : MIN_READ_CHUNK;
    block_buffer = std::make_unique<unsigned char[]>(block_buffer_size);

    // The header may claim more index than the file holds; read what is there.
    std::uint64_t size = static_cast<std::uint64_t>(index_blocks) * static_cast<std::uint64_t>(block_size);
    std::uint64_t total = file_size();
    std::uint64_t present = total > index_start() ? total - index_start() : 0;
    if (size > present)
        size = present;
    if (size > 0)
        adopt_index_area(static_cast<std::size_t>(size));
    return 1;
}

void PdicDictionary::adopt_index_area(std::size_t size)
{
    // The area is kept as read; the walk notes where its headwords start.
    const std::size_t width =
        header[PDIC_WIDE_BLOCK_NUMBERS_AT] != 0 ? PDIC_WIDE_BLOCK_NUMBER_BYTES : PDIC_NARROW_BLOCK_NUMBER_BYTES;
    // Version 5 is always BOCU-1, version 4 Shift-JIS for a Japanese index.
    HeadwordCoding coding = HeadwordCoding::bytes_as_units;
    if (generation == PDIC_GENERATION_5)
        coding = HeadwordCoding::bocu1;
    else if (index_encoding == ENCODING_JAPANESE)
        coding = HeadwordCoding::shift_jis_widened;
    // Every entry takes a block number and a zero byte at least.
    const std::size_t most = size / (width + 1) + 1;
    constexpr auto int_most = static_cast<std::size_t>(std::numeric_limits<int>::max());
    const int capacity = static_cast<int>(most < int_most ? most : int_most);
    const IndexLayout layout{size, capacity, static_cast<int>(width), coding};
    if (!adopt_unread_index(index_start(), layout))
        return;
    index.settle_japanese_order();
    attach_index_cache(header, PDIC_HEADER_BYTES, index_start(), layout);
}

bool PdicDictionary::read_headword_tail(FileStream& stream, std::uint8_t prefix, std::uint32_t& length)
{
    // The bytes before the prefix count stay those of the previous headword.
    if (prefix == 0)
        std::memset(headword_buffer.get(), 0, headword_capacity + 1);
    std::size_t at = prefix;
    for (;;) {
        std::uint8_t byte = 0;
        // entry length: the tail must end within it
        if (length == 0 || !stream.read_byte(byte))
            return false;
        --length;
        // Past the buffer the headword is cut; its last byte stays zero.
        if (at < headword_capacity)
            headword_buffer[at] = byte;
        ++at;
        if (byte == 0)
            return true;
    }
}

bool PdicDictionary::read_text(FileStream& stream, std::uint32_t length)
{
    std::size_t keep = length < text_capacity ? length : text_capacity;
    if (!stream.read(text_buffer.get(), keep))
        return false;
    text_buffer[keep] = 0;
    return stream.read(nullptr, length - keep);
}

bool PdicDictionary::read_entry_v4(FileStream& stream, PageWriter& out)
{
    std::uint16_t length = 0;
    std::uint8_t prefix = 0;
    std::uint8_t attribute = 0;
    if (!stream.read_u16le(length) || length == 0 || !stream.read_byte(prefix))
        return false;
    std::uint32_t left = length;
    if (!read_headword_tail(stream, prefix, left))
        return false;
    // entry length: the attribute byte must fit after the tail
    if (left == 0 || !stream.read_byte(attribute))
        return false;
    --left;
    if (!read_text(stream, left))
        return false;
    out.put_bytes(headword_buffer.get(), headword_capacity);
    out.put_line_break();
    out.put_bytes(text_buffer.get(), text_capacity);
    out.put_line_break();
    out.put_line_break();
    return true;
}

namespace {

// Decodes a zero-terminated BOCU-1 buffer at the page cursor. A text longer
// than the room left is cut first: a decoded text never has more units
// than bytes, so the units and the decoder's NUL then fit (the NUL lands in
// the writer's reserve at worst).
void put_bocu1(PageWriter& out, unsigned char* bytes)
{
    std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
    bool cut = length > out.room();
    if (cut)
        bytes[out.room()] = 0;
    int written = Bocu1Decoder().decode(out.cursor(), bytes);
    out.advance(written > 0 ? static_cast<std::size_t>(written) : 0, cut);
}

}  // namespace

bool PdicDictionary::read_entry_v5(FileStream& stream, PageWriter& out)
{
    std::uint16_t length = 0;
    std::uint8_t prefix = 0;
    std::uint8_t attribute = 0;
    if (!stream.read_u16le(length) || length == 0 || !stream.read_byte(prefix) || !stream.read_byte(attribute))
        return false;
    std::uint32_t left = length;
    if (!read_headword_tail(stream, prefix, left) || !read_text(stream, left))
        return false;
    put_bocu1(out, headword_buffer.get());
    out.put_line_break();
    put_bocu1(out, text_buffer.get());
    out.put_line_break();
    out.put_line_break();
    return true;
}

void PdicDictionary::lookup(WCHAR* page, const WCHAR* word)
{
    const bool version5 = generation == PDIC_GENERATION_5;
    // Version 4 pages end in three NULs, version 5 pages in one.
    const std::size_t terminator = version5 ? 1 : 3;
    PageWriter out(page, RESULT_PAGE_UNITS, terminator);
    std::uint32_t block = 0;
    if (choose_position(word, block)) {
        const std::uint64_t block_size = static_cast<std::uint16_t>(header_i16(PDIC_BLOCK_SIZE_AT));
        const std::uint64_t index_blocks = static_cast<std::uint16_t>(header_i16(PDIC_INDEX_BLOCKS_AT));
        const std::uint64_t offset = index_start() + (block + index_blocks) * block_size;
        FileStream stream(file, offset, block_buffer.get(), block_buffer_size);
        // The block's leading field is not used.
        const std::uint8_t wide_numbers = header[PDIC_WIDE_BLOCK_NUMBERS_AT];
        const std::size_t leading = wide_numbers == 0   ? PDIC_NARROW_BLOCK_NUMBER_BYTES
                                    : wide_numbers == 1 ? PDIC_WIDE_BLOCK_NUMBER_BYTES
                                                        : 0;
        if (stream.read(nullptr, leading)) {
            while (!out.is_full() && (version5 ? read_entry_v5(stream, out) : read_entry_v4(stream, out))) {}
        }
    }
    out.terminate(terminator);
    if (!version5 && term_encoding == ENCODING_JAPANESE)
        JapaneseConverter().decode_in_place(page, RESULT_PAGE_UNITS);
}
