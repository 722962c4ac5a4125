/*
 * Turns raw PDIC bytes into field structs and reports by enum the first check that fails. A header
 * is copied from fixed offsets and only then judged. An entry is read through two cursors, one
 * over the block and one confined to the bytes its length counts. Nothing is kept between calls:
 * the caller's cursor carries the progress through a block, and tail and text stay valid only as
 * long as the caller's bytes.
 */
#include "dictionary/pdic_parse.h"

#include "platform/base/byte_order.h"

namespace {

int header_i16(const unsigned char* header, std::size_t at)
{
    // The cast restores the sign: bytes FF FF load as 65535 and become -1, which the negative_size
    // check relies on.
    return static_cast<std::int16_t>(load_u16le(header + at));
}

}  // namespace

PdicHeaderCheck parse_pdic_header(const unsigned char* header, PdicHeaderFields& fields)
{
    fields = PdicHeaderFields{};
    if (!has_pdic_magic(header, PDIC_HEADER_BYTES))
        return PdicHeaderCheck::not_pdic;
    fields.version = load_u16le(header + PDIC_VERSION_AT);
    fields.generation = fields.version & PDIC_GENERATION_MASK;
    fields.headword_length = header_i16(header, PDIC_HEADWORD_LENGTH_AT);
    fields.text_length = header_i16(header, PDIC_TEXT_LENGTH_AT);
    fields.block_size = header_i16(header, PDIC_BLOCK_SIZE_AT);
    fields.index_blocks = header_i16(header, PDIC_INDEX_BLOCKS_AT);
    fields.type_flags = header[PDIC_TYPE_FLAGS_AT];
    fields.wide_block_numbers = header[PDIC_WIDE_BLOCK_NUMBERS_AT];
    fields.extended_header_length = static_cast<std::int32_t>(load_u32le(header + PDIC_EXTENDED_HEADER_LENGTH_AT));
    if (fields.generation != PDIC_GENERATION_4 && fields.generation != PDIC_GENERATION_5)
        return PdicHeaderCheck::unsupported_version;
    if (fields.generation == PDIC_GENERATION_5 && (fields.type_flags & PDIC_TYPE_FLAG_BOCU1) == 0)
        return PdicHeaderCheck::not_bocu1;
    // Negative sizes leave nothing sensible to read.
    if (fields.headword_length < 0 || fields.text_length < 0 || fields.block_size < 0 || fields.index_blocks < 0 ||
        fields.extended_header_length < 0)
        return PdicHeaderCheck::negative_size;
    return PdicHeaderCheck::ok;
}

PdicEntryRead read_pdic_entry(ByteCursor& cursor, bool version5, PdicEntryFields& entry)
{
    ByteCursor at = cursor;
    entry = PdicEntryFields{};
    // entry length: 2 bytes, 0 ends the block
    if (!at.consume_u16le(entry.length))
        return PdicEntryRead::no_length;
    if (entry.length == 0) {
        cursor = at;
        return PdicEntryRead::block_end;
    }
    // The length does not count the bytes read here, so remaining() is compared with it only
    // afterwards.
    if (!at.consume_u8(entry.prefix) || (version5 && !at.consume_u8(entry.attribute)))
        return PdicEntryRead::cut_in_fields;
    if (at.remaining() < entry.length)
        return PdicEntryRead::runs_past;
    // Its own cursor keeps the search for the zero byte out of the next entry. In version 4,
    // length 7 with a two-byte tail spends 2 + 1 + 1 bytes and leaves 3 of text.
    ByteCursor fields(at.here(), entry.length);
    at.skip(entry.length);
    // headword tail: must end with its zero byte within the entry length,
    // and in version 4 the attribute byte after it
    if (!fields.consume_cstring(entry.tail, entry.tail_length) || (!version5 && !fields.consume_u8(entry.attribute)))
        return PdicEntryRead::headword_overruns;
    entry.text = fields.here();
    entry.text_length = fields.remaining();
    cursor = at;
    return PdicEntryRead::entry;
}
