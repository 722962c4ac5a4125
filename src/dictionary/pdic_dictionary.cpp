#include "dictionary/pdic_dictionary.h"

#include <cstring>
#include <limits>

#include "dictionary/file_stream.h"
#include "dictionary/page_writer.h"
#include "dictionary/pdic_format.h"
#include "dictionary/pdic_parse.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/byte_order.h"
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

int PdicDictionary::open()
{
    // Bytes the read does not fill stay zero, so an empty file fails the magic test.
    unsigned char header[PDIC_HEADER_BYTES] = {};
    read_at(0, header, PDIC_HEADER_BYTES);
    switch (parse_pdic_header(header, fields)) {
    case PdicHeaderCheck::ok: break;
    case PdicHeaderCheck::not_pdic:
    case PdicHeaderCheck::negative_size: show_error(u"This is not PDIC Format File."); return 0;
    case PdicHeaderCheck::unsupported_version: show_unsupported_version(fields.version); return 0;
    case PdicHeaderCheck::not_bocu1: show_error(u"This Kelmo only support bocu-1 compression"); return 0;
    }
    headword_capacity = 2 * static_cast<std::size_t>(fields.headword_length);
    headword_buffer = std::make_unique<unsigned char[]>(headword_capacity + 1);
    text_capacity = static_cast<std::size_t>(fields.text_length);
    block_buffer_size =
        fields.block_size > static_cast<int>(MIN_READ_CHUNK) ? static_cast<DWORD>(fields.block_size) : MIN_READ_CHUNK;
    block_buffer = std::make_unique<unsigned char[]>(block_buffer_size);

    // The header may claim more index than the file holds; read what is there.
    std::uint64_t size = pdic_data_start(fields) - pdic_index_start(fields);
    std::uint64_t total = file_size();
    std::uint64_t present = total > pdic_index_start(fields) ? total - pdic_index_start(fields) : 0;
    if (size > present)
        size = present;
    if (size > 0)
        adopt_index_area(static_cast<std::size_t>(size), header);
    return 1;
}

void PdicDictionary::adopt_index_area(std::size_t size, const unsigned char* header)
{
    // The area is kept as read; the walk notes where its headwords start.
    const std::size_t width = pdic_index_number_bytes(fields.wide_block_numbers);
    // Version 5 is always BOCU-1, version 4 Shift-JIS for a Japanese index.
    HeadwordCoding coding = HeadwordCoding::bytes_as_units;
    if (fields.generation == PDIC_GENERATION_5)
        coding = HeadwordCoding::bocu1;
    else if (index_encoding == ENCODING_JAPANESE)
        coding = HeadwordCoding::shift_jis_widened;
    // Every entry takes a block number and a zero byte at least.
    const std::size_t most = size / (width + 1) + 1;
    constexpr auto int_most = static_cast<std::size_t>(std::numeric_limits<int>::max());
    const int capacity = static_cast<int>(most < int_most ? most : int_most);
    const IndexLayout layout{size, capacity, static_cast<int>(width), coding};
    const std::uint64_t start = pdic_index_start(fields);
    // A Japanese index is checked whole now; a cache of it brings its order.
    const bool japanese = coding == HeadwordCoding::shift_jis_widened;
    if (japanese)
        attach_index_cache(header, PDIC_HEADER_BYTES, start, layout);
    if (!adopt_unread_index(start, layout, japanese ? kept_order() : IndexOrderFacts{}))
        return;
    index.settle_japanese_order();
    if (japanese)
        keep_settled_order();
    else
        attach_index_cache(header, PDIC_HEADER_BYTES, start, layout);
}

bool PdicDictionary::read_entry(FileStream& stream, bool version5, PdicEntryFields& entry)
{
    // The entry's bytes in one piece, then the one parser over them.
    std::uint16_t length = 0;
    if (!stream.read_u16le(length) || length == 0)
        return false;
    const std::size_t rest = pdic_entry_rest_bytes(length, version5);
    // It grows to the longest entry read, with a zero byte after its text.
    if (entry_bytes.size() < PDIC_ENTRY_LENGTH_BYTES + rest + 1)
        entry_bytes.resize(PDIC_ENTRY_LENGTH_BYTES + rest + 1);
    unsigned char* bytes = entry_bytes.data();
    store_u16le(bytes, length);
    if (!stream.read(bytes + PDIC_ENTRY_LENGTH_BYTES, rest))
        return false;
    ByteCursor cursor(bytes, PDIC_ENTRY_LENGTH_BYTES + rest);
    if (read_pdic_entry(cursor, version5, entry) != PdicEntryRead::entry)
        return false;
    // The bytes before the prefix count stay those of the previous headword;
    // past the buffer the headword is cut, and its last byte stays zero.
    if (entry.prefix == 0)
        std::memset(headword_buffer.get(), 0, headword_capacity + 1);
    for (std::size_t j = 0; j <= entry.tail_length && entry.prefix + j < headword_capacity; ++j)
        headword_buffer[entry.prefix + j] = entry.tail[j];
    // The text is cut to the header's maximum and ends with a zero byte.
    if (entry.text_length > text_capacity)
        entry.text_length = text_capacity;
    bytes[static_cast<std::size_t>(entry.text - bytes) + entry.text_length] = 0;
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

void PdicDictionary::put_entry(const PdicEntryFields& entry, bool version5, PageWriter& out)
{
    // The text, zero-terminated in place by read_entry.
    unsigned char* text = entry_bytes.data() + (entry.text - entry_bytes.data());
    if (version5) {
        put_bocu1(out, headword_buffer.get());
        out.put_line_break();
        put_bocu1(out, text);
    } else {
        out.put_bytes(headword_buffer.get(), headword_capacity);
        out.put_line_break();
        out.put_bytes(text, text_capacity);
    }
    out.put_line_break();
    out.put_line_break();
}

void PdicDictionary::lookup(WCHAR* page, const WCHAR* word)
{
    const bool version5 = fields.generation == PDIC_GENERATION_5;
    // Version 4 pages end in three NULs, version 5 pages in one.
    const std::size_t terminator = version5 ? 1 : 3;
    PageWriter out(page, RESULT_PAGE_UNITS, terminator);
    std::uint32_t block = 0;
    if (choose_position(word, block)) {
        const std::uint64_t offset =
            pdic_data_start(fields) + std::uint64_t{block} * static_cast<std::uint64_t>(fields.block_size);
        FileStream stream(file, offset, block_buffer.get(), block_buffer_size);
        // The block's leading field is not used.
        if (stream.read(nullptr, pdic_block_leading_bytes(fields.wide_block_numbers))) {
            PdicEntryFields entry;
            while (!out.is_full() && read_entry(stream, version5, entry))
                put_entry(entry, version5, out);
        }
    }
    out.terminate(terminator);
    if (!version5 && term_encoding == ENCODING_JAPANESE)
        JapaneseConverter().decode_in_place(page, RESULT_PAGE_UNITS);
}
