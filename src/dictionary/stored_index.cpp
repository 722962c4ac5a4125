/*
 * Takes over an index's bytes, reads and walks them on demand, and decodes single entries. An
 * index adopted whole is filled through set_entry and closed by finish; an unread one pulls
 * growing pieces from its source whenever a method needs an entry not yet set. Both paths share
 * the same buffer, run offsets and order flags, and adopt resets them all before anything else is
 * stored. Allocation failures show up as false, nullptr or an empty entry.
 */
#include "dictionary/stored_index.h"

#include <cstring>
#include <new>
#include <utility>

#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "platform/base/byte_order.h"

IndexEntry StoredIndex::entry(int i)
{
    // has_entry must come first: the walk it may start can raise longest_headword, which sizes the
    // decode room.
    WCHAR* room = has_entry(i) ? decode_room() : nullptr;
    if (room == nullptr)
        return IndexEntry{};
    decode_headword(i, room);
    return IndexEntry{position(i), std::u16string(room)};
}

std::uint32_t StoredIndex::position(int i)
{
    if (positions != nullptr)
        return positions[static_cast<std::size_t>(i)];
    const unsigned char* headword = stored_headword(i);
    // The number ends right where the headword begins, so it is read backwards from there.
    return position_width == 2 ? load_u16le(headword - 2) : load_u32le(headword - 4);
}

WCHAR* StoredIndex::decode_room()
{
    // Twice the longest headword plus two units: 10 bytes ask for 24 units. Growing replaces the
    // buffer, so pointers from earlier calls no longer hold.
    const std::size_t needed = 2 * (longest_headword + 2);
    if (decode_capacity < needed) {
        decode_buffer.reset(new (std::nothrow) WCHAR[needed]);
        decode_capacity = decode_buffer != nullptr ? needed : 0;
    }
    return decode_buffer.get();
}

void StoredIndex::decode_stored(const unsigned char* bytes, WCHAR* out) const
{
    decode_stored_headword(coding, bytes, out);
}

void decode_stored_headword(HeadwordCoding coding, const unsigned char* bytes, WCHAR* out)
{
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
    switch (coding) {
    case HeadwordCoding::bytes_as_units:
    case HeadwordCoding::shift_jis_widened:
        for (std::size_t j = 0; j < length; ++j)
            out[j] = bytes[j];
        out[length] = 0;
        if (coding == HeadwordCoding::shift_jis_widened)
            JapaneseConverter().decode_in_place(out, length + 1);
        break;
    case HeadwordCoding::shift_jis_counted: JapaneseConverter().decode(out, bytes, static_cast<int>(length)); break;
    case HeadwordCoding::bocu1: Bocu1Decoder().decode(out, bytes); break;
    }
}

void StoredIndex::run_table(std::vector<std::uint32_t>& starts, std::uint64_t& end)
{
    static_assert(INDEX_CACHE_RUN % EntryOffsets::RUN == 0, "a kept run is a whole number of the table's runs");
    constexpr int STEP = INDEX_CACHE_RUN / EntryOffsets::RUN;
    starts.clear();
    end = 0;
    const int count = entry_count();
    if (count == 0)
        return;
    // Only every STEP-th run start is kept: with a STEP of 4, those of runs 0, 4, 8 and so on.
    for (int run = 0; run * EntryOffsets::RUN < count; run += STEP)
        starts.push_back(offsets.get(run));
    // A last pair cut short after its headword ends where the bytes do.
    const auto past_last = static_cast<std::uint64_t>(next_headword(stored_headword(count - 1)) - stored.get());
    end = past_last < stored_size ? past_last : stored_size;
}

std::unique_ptr<unsigned char[]> StoredIndex::make_buffer(std::size_t size)
{
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size + INDEX_PADDING]);
}

bool StoredIndex::adopt(std::unique_ptr<unsigned char[]> bytes, const IndexLayout& layout)
{
    release();
    coding = layout.coding;
    if (layout.capacity <= 0 || bytes == nullptr)
        return false;
    if (!offsets.allocate(layout.capacity))
        return false;
    if (layout.position_width == 0) {
        positions.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(layout.capacity)]);
        if (positions == nullptr) {
            release();
            return false;
        }
    }
    // The bytes are kept only once the tables exist, so after a failure stored is null and finish
    // counts no entries.
    stored = std::move(bytes);
    stored_size = layout.size;
    loaded = layout.size;
    position_width = layout.position_width;
    paired_strings = layout.paired;
    // Until an entry is found out of order (or, for BOCU-1, not as an
    // encoder writes it).
    rule = coding == HeadwordCoding::bocu1 ? Rule::bocu1_bytes : Rule::widened_bytes;
    return true;
}

void StoredIndex::finish(int count)
{
    index_count = stored != nullptr ? count : 0;
    complete = true;
    settle_japanese_order();
}

void StoredIndex::finish(int count, const IndexOrderFacts& known)
{
    if (!known.settled) {
        finish(count);
        return;
    }
    index_count = stored != nullptr ? count : 0;
    complete = true;
    apply_facts(known);
}

IndexOrderFacts StoredIndex::settle_order()
{
    // Resumes at the first entry not yet known in order; an empty index stays unsettled.
    if (!settled && has_entry(0))
        settle(checked);
    return order_facts();
}

bool StoredIndex::adopt_unread(std::unique_ptr<IndexSource> from, const IndexLayout& layout)
{
    if (from == nullptr || !adopt(make_buffer(layout.size), layout))
        return false;
    // Set after adopt, whose release would have dropped it. adopt also marks all bytes as loaded,
    // which is undone next.
    source = std::move(from);
    loaded = 0;
    end_buffer(stored.get(), 0);
    complete = false;
    // Facts a kept index brings stand for the whole index: it is walked at
    // once and never checked again.
    const IndexOrderFacts known = source->known_order();
    if (known.settled) {
        walk_all();
        apply_facts(known);
    }
    return true;
}

void StoredIndex::settle_japanese_order()
{
    // The coding is tested first because entry_count walks the whole index, which other codings
    // put off.
    if ((coding == HeadwordCoding::shift_jis_widened || coding == HeadwordCoding::shift_jis_counted) &&
        entry_count() > 0 && !settled)
        settle(0);
}

std::size_t StoredIndex::next_index_read(std::size_t arrived, std::size_t size, std::size_t room)
{
    // Reads double what has arrived: for a size of 10000 they are 4096, 4096 and then the last
    // 1808 bytes. arrived must not exceed size, or the subtraction wraps.
    std::size_t count = arrived < FIRST_INDEX_READ ? FIRST_INDEX_READ : arrived;
    if (count > room)
        count = room;
    return count < size - arrived ? count : size - arrived;
}

std::size_t StoredIndex::read_index_piece(std::size_t from, std::size_t count, unsigned char* into, std::size_t& size)
{
    const std::size_t got = source->read(from, count, into);
    // Short of what the header promised: the index ends where the bytes do.
    if (got < count)
        size = from + got;
    // Vector loads at the last headwords that arrived see zeros past them.
    end_buffer(into, got);
    return got;
}

void StoredIndex::walk_index_to(int wanted)
{
    // The visitor runs after an entry is set, so wanted = 5 stops at entry 4.
    if (!complete && index_count < wanted)
        walk_on([&](int i, const HeadwordHead&) { return i + 1 < wanted; });
}

// The fresh index also clears found_headword, which points into the freed bytes. The lookup flags
// survive, so expect_several_lookups still counts when called before adopt.
void StoredIndex::release()
{
    // Every field back to what a fresh index holds, but for what the caller
    // said of its lookups.
    const bool looked = looked_up;
    const bool several = several_lookups;
    *this = StoredIndex();
    looked_up = looked;
    several_lookups = several;
}
