/*
 * Reads two dictionary formats straight from a byte range in memory and hands their entries to
 * callbacks, one block or record at a time. A layout is read from the header first; the index,
 * block and record functions take their offsets and sizes from it and do not check the header
 * again. A walk goes through ascending numbers, parses each block or record into one reused
 * vector, and reports a failed one with its reason before it goes on. A PDIC walk without a limit
 * ends by comparing the blocks it started at with those the index names.
 */
#include "dictionary/entry_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dictionary/kdic_decompress.h"
#include "dictionary/kdic_format.h"
#include "dictionary/kdic_parse.h"
#include "dictionary/pdic_format.h"
#include "dictionary/pdic_parse.h"
#include "platform/base/byte_cursor.h"

namespace {

// A record holds at most 65,536 compressed bytes; each token of 14 bits
// yields at most 17 bytes, so this holds any record's text.
constexpr std::size_t KDIC_TEXT_CAPACITY = 1 << 20;

// The view points into the caller's bytes and copies nothing, so it lives only as long as they do.
// Without a zero in range it covers all `size` bytes, so a field filled to its last byte needs no
// terminator.
std::string_view text_before_zero(const unsigned char* p, std::size_t size)
{
    const void* zero = std::memchr(p, 0, size);
    return {reinterpret_cast<const char*>(p),
            zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - p) : size};
}

std::string entry_problem(std::size_t entry, const char* reason)
{
    return "entry " + std::to_string(entry + 1) + " " + reason;
}

// One data block from `block` (with `available` bytes to the end of the
// file): its entries, and the bytes it took through its closing zero length.
bool parse_pdic_block(const unsigned char* block, std::size_t available, const PdicLayout& layout, bool texts,
                      std::vector<RawEntry>& entries, std::size_t& consumed, std::string& reason)
{
    // The entries' strings are kept from block to block and assigned over,
    // so a walk of a large file does not allocate for every entry.
    std::size_t count = 0;
    // Clearing here keeps a broken block from yielding the entries that parsed before the damage.
    const auto broken = [&](std::string why) {
        reason = std::move(why);
        entries.clear();
        return false;
    };
    ByteCursor cursor(block, available);
    if (!cursor.skip(pdic_block_leading_bytes(layout.wide_block_numbers)))
        return broken("is cut short by the end of the file");
    const bool version5 = layout.generation == PDIC_GENERATION_5;
    std::string headword;
    for (;;) {
        PdicEntryFields fields;
        const PdicEntryRead read = read_pdic_entry(cursor, version5, fields);
        if (read == PdicEntryRead::block_end)
            break;
        if (read == PdicEntryRead::no_length)
            return broken("is cut short by the end of the file");
        if (read == PdicEntryRead::cut_in_fields)
            return broken(entry_problem(count, "is cut short by the end of the file"));
        // prefix count: shared with the previous headword of this block
        if (fields.prefix > headword.size() || (fields.prefix > 0 && count == 0))
            return broken(entry_problem(count, "shares more bytes than the previous headword has"));
        if (read != PdicEntryRead::entry)
            return broken(entry_problem(count, read == PdicEntryRead::runs_past ? "runs past the end of the file"
                                                                                : "has a headword longer than its entry"));
        // The prefix is at most the old length here, so the resize only cuts: after "apple", a
        // prefix of 4 and the tail "y" give "appl" and then "apply". `headword` must therefore
        // keep the previous entry's full bytes between rounds.
        headword.resize(fields.prefix);
        headword.append(reinterpret_cast<const char*>(fields.tail), fields.tail_length);
        if (headword.empty())
            return broken(entry_problem(count, "has an empty headword"));
        // `count` is the number of slots filled for this block; slots beyond it may still hold an
        // earlier block's strings. The vector grows only when they run out, and before the
        // reference is taken, since growing would invalidate it.
        if (count == entries.size())
            entries.emplace_back();
        RawEntry& entry = entries[count++];
        entry.headword.assign(headword);
        // A reused slot may hold the text of an earlier block, so with `texts` off it has to be
        // emptied, not just left alone.
        if (texts)
            entry.text.assign(text_before_zero(fields.text, fields.text_length));
        else
            entry.text.clear();
    }
    // Drops slots left from a longer earlier block: with 40 there and 25 parsed now, the last 15
    // would otherwise pass for entries of this block.
    entries.resize(count);
    consumed = cursor.position();
    return true;
}

}  // namespace

FileKind detect_file_kind(const unsigned char* data, std::size_t size)
{
    if (has_pdic_magic(data, size))
        return FileKind::pdic;
    std::uint32_t records = 0;
    // The size test must come first: parse_kdic_header is given no length and cannot tell where a
    // short file ends. `records` only receives the count, which is not used here.
    if (size >= PALM_HEADER_BYTES && parse_kdic_header(data, records))
        return FileKind::kdic;
    return FileKind::unknown;
}

bool read_pdic_layout(const unsigned char* data, std::size_t size, PdicLayout& layout, std::string& error)
{
    layout = PdicLayout{};
    if (!has_pdic_magic(data, size)) {
        error = "not a PDIC file";
        return false;
    }
    if (size < PDIC_HEADER_BYTES) {
        error = "the PDIC header is cut short";
        return false;
    }
    const PdicHeaderCheck check = parse_pdic_header(data, layout);
    // Set before the result of the check is looked at, so a file of an unsupported version still
    // gives its title next to the error.
    layout.title.assign(text_before_zero(data, PDIC_TITLE_BYTES));
    switch (check) {
    case PdicHeaderCheck::ok: break;
    case PdicHeaderCheck::not_pdic: error = "not a PDIC file"; return false;
    case PdicHeaderCheck::unsupported_version: {
        char text[64];
        std::snprintf(text, sizeof text, "PDIC version 0x%04X is not supported", layout.version);
        error = text;
        return false;
    }
    case PdicHeaderCheck::not_bocu1: error = "a PDIC version 5 file without BOCU-1 compression"; return false;
    // Leaves the switch without an error of its own and is refused below together with a block
    // size of zero, which would make step_pdic_block divide by zero.
    case PdicHeaderCheck::negative_size: break;
    }
    // A block size of zero places no block either.
    if (check == PdicHeaderCheck::negative_size || layout.block_size == 0) {
        error = "the PDIC header holds a negative or zero size";
        return false;
    }
    layout.index_start = pdic_index_start(layout);
    layout.data_start = pdic_data_start(layout);
    return true;
}

std::size_t for_each_pdic_index_entry(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                      const std::function<void(const PdicIndexEntry&)>& visit, std::size_t limit)
{
    std::size_t visited = 0;
    if (layout.index_start >= size)
        return visited;
    const std::uint64_t end = layout.data_start < size ? layout.data_start : size;
    ByteCursor cursor(data + layout.index_start, static_cast<std::size_t>(end - layout.index_start));
    const bool wide = pdic_index_number_bytes(layout.wide_block_numbers) == PDIC_WIDE_BLOCK_NUMBER_BYTES;
    while (limit == 0 || visited < limit) {
        PdicIndexEntry entry;
        std::uint16_t narrow = 0;
        // A narrow number has two bytes and goes through `narrow`, since `entry.block` is 32 bits
        // wide. A number cut short ends the walk without an error, and the entries visited before
        // it stand.
        if (wide ? !cursor.consume_u32le(entry.block) : !cursor.consume_u16le(narrow))
            break;
        if (!wide)
            entry.block = narrow;
        const unsigned char* headword = nullptr;
        std::size_t length = 0;
        if (!cursor.consume_cstring(headword, length))
            break;
        // The view points into `data`, so a visitor that keeps entries, as read_pdic_index does,
        // needs the file's bytes to stay in place.
        entry.headword = {reinterpret_cast<const char*>(headword), length};
        visit(entry);
        ++visited;
        // The index ends where four zero bytes follow an entry.
        const std::size_t left = cursor.remaining() < PDIC_INDEX_END_BYTES ? cursor.remaining() : PDIC_INDEX_END_BYTES;
        // With fewer bytes left than the end mark has, only those are tested, so a tail of two
        // zeros ends the index as well. The test runs after a visit, so a first entry that names
        // block 0 is still read and not taken for the end.
        bool zeros = true;
        for (std::size_t i = 0; i < left; ++i)
            zeros = zeros && cursor.here()[i] == 0;
        if (cursor.at_end() || zeros)
            break;
    }
    return visited;
}

std::vector<PdicIndexEntry> read_pdic_index(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                            std::size_t limit)
{
    std::vector<PdicIndexEntry> index;
    for_each_pdic_index_entry(
        data, size, layout, [&index](const PdicIndexEntry& entry) { index.push_back(entry); }, limit);
    return index;
}

bool step_pdic_block(const unsigned char* data, std::size_t size, const PdicLayout& layout, std::uint64_t number,
                     bool texts, std::vector<RawEntry>& entries, std::uint64_t& next, std::string& reason)
{
    // Set before anything can fail, so a missing or broken block moves the caller on by one
    // instead of leaving it on the same number.
    next = number + 1;
    const std::uint64_t block_size = static_cast<std::uint64_t>(layout.block_size);
    const std::uint64_t start = layout.data_start + number * block_size;
    if (start >= size) {
        entries.clear();
        reason = "lies past the end of the file";
        return false;
    }
    // Divided by the block size and rounded up below: with blocks of 256 bytes, 256 consumed bytes
    // move on by 1 block, and 300 give (300 + 255) / 256 = 2.
    std::size_t consumed = 0;
    if (!parse_pdic_block(data + start, static_cast<std::size_t>(size - start), layout, texts, entries, consumed,
                          reason))
        return false;
    // A block whose entries outgrew block_size spans whole blocks, and the
    // next starts after them.
    next = number + (consumed + block_size - 1) / block_size;
    return true;
}

// Drops the number of the following block. A caller with its own order has to know which numbers
// start a block, since one inside a block that spans several would be parsed as if it were a
// start.
bool read_pdic_block(const unsigned char* data, std::size_t size, const PdicLayout& layout, std::uint64_t number,
                     bool texts, std::vector<RawEntry>& entries, std::string& reason)
{
    std::uint64_t next = 0;
    return step_pdic_block(data, size, layout, number, texts, entries, next, reason);
}

std::vector<std::uint32_t> pdic_index_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout)
{
    std::vector<std::uint32_t> named;
    for_each_pdic_index_entry(data, size, layout, [&](const PdicIndexEntry& entry) { named.push_back(entry.block); });
    return named;
}

void report_unreached_pdic_blocks(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                  const std::vector<std::uint64_t>& reached,
                                  const std::function<void(std::uint32_t, const std::string&)>& problem)
{
    report_unreached_pdic_blocks(size, layout, reached, pdic_index_blocks(data, size, layout), problem);
}

void report_unreached_pdic_blocks(std::size_t size, const PdicLayout& layout, const std::vector<std::uint64_t>& reached,
                                  const std::vector<std::uint32_t>& named,
                                  const std::function<void(std::uint32_t, const std::string&)>& problem)
{
    // One flag per block up to the last reached: a look-up per index entry.
    std::vector<bool> was_reached(reached.empty() ? 0 : static_cast<std::size_t>(reached.back()) + 1);
    // `reached` is ascending, so its last number is the greatest and all of them fit: {0, 1, 3}
    // gives four flags, with only the one for 2 left false.
    for (const std::uint64_t number : reached)
        was_reached[static_cast<std::size_t>(number)] = true;
    const std::uint64_t block_size = static_cast<std::uint64_t>(layout.block_size);
    for (const std::uint32_t block : named) {
        if (block < was_reached.size() && was_reached[block])
            continue;
        // This chooses only the wording. With data from byte 1024, blocks of 256 bytes and a file
        // of 2048, block 4 would start at 2048 and lies past the end, while block 3 starts at
        // 1792, inside the file.
        const bool beyond = layout.data_start + std::uint64_t{block} * block_size >= size;
        problem(block, beyond ? "is named by the index but lies past the end of the file"
                              : "is named by the index but does not start a block");
    }
}

std::uint64_t walk_pdic_entries(const unsigned char* data, std::size_t size, const PdicLayout& layout,
                                const WalkVisitor& visitor, std::uint64_t limit)
{
    std::vector<RawEntry> entries;
    const std::uint64_t block_size = static_cast<std::uint64_t>(layout.block_size);
    std::vector<std::uint64_t> reached;  // blocks that started a walk, in order
    std::uint64_t walked = 0;
    std::uint64_t number = 0;
    // A limited walk skips this report and the index check at the end, where blocks it did not get
    // to would count as unreached. With data_start past the end the loop below does not run.
    if (layout.data_start > size && limit == 0 && visitor.file_problem)
        visitor.file_problem("the file ends inside the index area");
    // Block n starts at data_start + n * block_size.
    while (layout.data_start + number * block_size < size && (limit == 0 || walked < limit)) {
        std::string reason;
        std::uint64_t next = 0;
        // The block is counted and noted before it is parsed, so a broken one uses up part of the
        // limit and still counts as reached. The index check then does not report it a second
        // time.
        ++walked;
        reached.push_back(number);
        if (step_pdic_block(data, size, layout, number, visitor.texts, entries, next, reason)) {
            if (!entries.empty() && visitor.entries)
                visitor.entries(static_cast<std::uint32_t>(number), entries);
        } else if (visitor.problem) {
            visitor.problem(static_cast<std::uint32_t>(number), reason);
        }
        number = next;
        if (visitor.progress) {
            // `next` counts whole blocks, so this position can lie past the end of a shorter last
            // block; the file size is then reported instead.
            const std::uint64_t done = layout.data_start + number * block_size;
            visitor.progress(done < size ? done : size, size);
        }
    }
    // A file cut at a block boundary loses whole blocks without a broken one:
    // the index still names them.
    if (limit == 0 && visitor.problem)
        report_unreached_pdic_blocks(data, size, layout, reached, visitor.problem);
    return walked;
}

bool read_kdic_layout(const unsigned char* data, std::size_t size, KdicLayout& layout, std::string& error)
{
    layout = KdicLayout{};
    // The kind test also establishes that a whole Palm header is there, which the reads of the
    // name and the record count below depend on.
    if (detect_file_kind(data, size) != FileKind::kdic || has_pdic_magic(data, size)) {
        error = "not a KDIC file";
        return false;
    }
    layout.database_name.assign(text_before_zero(data, PALM_NAME_BYTES));
    parse_kdic_header(data, layout.record_count);
    for (std::uint32_t i = 0; i < layout.record_count; ++i) {
        const std::uint64_t at = PALM_HEADER_BYTES + static_cast<std::uint64_t>(i) * PALM_RECORD_ENTRY_BYTES;
        // record list: only entries that are in the file
        if (at + PALM_RECORD_ENTRY_BYTES > size)
            break;
        // offsets[i] belongs to record i. Where the list is cut short, offsets.size() stays below
        // record_count, which walk_kdic_entries takes as the sign of that damage.
        layout.offsets.push_back(kdic_record_offset(data + PALM_HEADER_BYTES, i));
    }
    return true;
}

std::vector<std::string_view> read_kdic_headwords(const unsigned char* data, std::size_t size, const KdicLayout& layout,
                                                  std::size_t limit)
{
    std::vector<std::string_view> headwords;
    // The headwords lie in record 0, which ends where record 1 starts, so both offsets have to be
    // known. Two offsets from read_kdic_layout also mean at least two records, so `record_count -
    // 1` below cannot wrap.
    if (layout.offsets.size() < 2)
        return headwords;
    const std::uint64_t start = kdic_headwords_start(layout.offsets[0], layout.record_count);
    std::uint64_t end = layout.offsets[1];
    if (end > size)
        end = size;
    if (start >= end)
        return headwords;
    // Pairs for the data records whose list entry is in the file, at most `limit`.
    std::uint64_t count = std::min<std::uint64_t>(layout.record_count - 1, layout.offsets.size() - 1);
    if (limit != 0 && limit < count)
        count = limit;
    for_each_kdic_headword(ByteCursor(data + start, static_cast<std::size_t>(end - start)), static_cast<int>(count),
                           [&](int, const unsigned char* first, std::size_t length) {
                               headwords.emplace_back(reinterpret_cast<const char*>(first), length);
                           });
    return headwords;
}

namespace {

// The lines of one expanded record: headword TAB text LF each.
bool split_kdic_lines(std::string_view text, std::vector<RawEntry>& entries, std::string& reason)
{
    entries.clear();
    std::size_t line = 0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        // A last line without its line end fails the whole record, so a text that was cut off is
        // not passed on as a complete one.
        if (end == std::string_view::npos) {
            reason = "line " + std::to_string(line) + " has no line end";
            return false;
        }
        const std::string_view whole = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Only the first TAB separates. Later ones stay in the body and become line breaks: "a",
        // TAB, "b", TAB, "c" gives the headword "a" and the text "b", CR LF, "c".
        const std::size_t tab = whole.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            reason = "line " + std::to_string(line) + (tab == 0 ? " has an empty headword" : " has no TAB");
            return false;
        }
        RawEntry entry;
        entry.headword.assign(whole.substr(0, tab));
        const std::string_view body = whole.substr(tab + 1);
        entry.text.reserve(body.size());
        // As a lookup shows it: backslash-n is a line break, a TAB a line end.
        for (std::size_t i = 0; i < body.size(); ++i) {
            // The length test comes first, so a backslash that is the last byte is kept as it is
            // and nothing past the body is read. The extra step of `i` passes over the "n".
            if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n') {
                entry.text += "\r\n";
                ++i;
            } else if (body[i] == '\t') {
                entry.text += "\r\n";
            } else {
                entry.text += body[i];
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

bool read_kdic_record(const unsigned char* data, std::size_t size, const KdicLayout& layout, std::size_t number,
                      std::vector<unsigned char>& work, std::vector<RawEntry>& entries, std::string& reason)
{
    entries.clear();
    // Record 0 holds headwords, not entries. The upper bound is the number of known offsets, which
    // is below record_count when the record list is cut short.
    if (number == 0 || number >= layout.offsets.size()) {
        reason = "is missing from the record list";
        return false;
    }
    const std::uint64_t start = layout.offsets[number];
    // The last known record has no successor, so the end of the file closes it. The order check
    // below keeps `end - start` from wrapping.
    const std::uint64_t end = number + 1 < layout.offsets.size() ? layout.offsets[number + 1] : size;
    // record list: offsets only move forward and stay in the file
    if (start > size || end > size || end < start) {
        reason = "lies outside the file or before the record ahead of it";
        return false;
    }
    // The size is the same on each call, so a `work` kept by the caller is allocated and
    // zero-filled only once. Bytes of an earlier record may remain in it; result.length marks
    // where this record's text ends.
    work.resize(KDIC_TEXT_CAPACITY);
    const DecompressResult result =
        decompress_bounded(work.data(), KDIC_TEXT_CAPACITY, data + start, static_cast<std::size_t>(end - start));
    if (result.status != DecompressStatus::finished) {
        reason = result.status == DecompressStatus::corrupt ? "copies from before its start" : "has no end in its bytes";
        return false;
    }
    const std::string_view expanded(reinterpret_cast<const char*>(work.data()), result.length);
    if (expanded.find('\0') != std::string_view::npos) {
        reason = "holds a zero byte";
        return false;
    }
    return split_kdic_lines(expanded, entries, reason);
}

std::uint64_t walk_kdic_entries(const unsigned char* data, std::size_t size, const KdicLayout& layout,
                                const WalkVisitor& visitor, std::uint64_t limit)
{
    std::uint64_t walked = 0;
    if (layout.offsets.size() < layout.record_count && limit == 0 && visitor.file_problem)
        visitor.file_problem("the file ends inside the record list");
    if (layout.offsets.size() < 2)
        return walked;
    std::vector<unsigned char> work;
    std::vector<RawEntry> entries;
    // Runs to record_count and not to offsets.size(): with 10 records and 6 known offsets, records
    // 6 to 9 each go to `problem` as missing from the list.
    for (std::size_t i = 1; i < layout.record_count && (limit == 0 || walked < limit); ++i) {
        ++walked;
        const auto number = static_cast<std::uint32_t>(i);
        std::string reason;
        if (!read_kdic_record(data, size, layout, i, work, entries, reason)) {
            if (visitor.problem)
                visitor.problem(number, reason);
            continue;
        }
        if (!entries.empty() && visitor.entries)
            visitor.entries(number, entries);
        // The record was read, so the next offset has already been checked against the file size.
        // A failed record skips this call, and progress catches up with the next good one.
        if (visitor.progress)
            visitor.progress(i + 1 < layout.offsets.size() ? layout.offsets[i + 1] : size, size);
    }
    return walked;
}
