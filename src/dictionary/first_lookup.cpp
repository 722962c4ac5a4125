// The first lookup of an index that has not been read: a linear scan from
// the start through a small window, comparing each headword with the word
// and nothing else. A single lookup (the tool's usual run) then reads the
// bytes before its word once and keeps none of them; the kept index and
// its order checks come with the second lookup.
#include <cstring>
#include <new>

#include "dictionary/stored_index.h"
#include "platform/base/byte_order.h"

namespace {

// The window's size: small enough that its pages cost little to touch,
// large enough for few reads. It grows for a headword that does not fit.
constexpr std::size_t WINDOW_BYTES = 65536;

}  // namespace

bool StoredIndex::choose_position(const WCHAR* word, std::uint32_t& at)
{
    const bool first = !looked_up;
    looked_up = true;
    // With kept facts every lookup goes through them; otherwise only the
    // first, before anything has been walked: a settled or Japanese index,
    // and KDIC's, are searched as they stand.
    const bool kept_way = has_kept && !several_lookups;
    if (kept_way || (first && !complete && index_count == 0 && !settled)) {
        int scanned = -1;
        Bocu1Word encoded;
        auto scan = [&](auto greater) { return kept_way ? kept_choice(greater, at) : scan_window(greater, at); };
        if (coding == HeadwordCoding::bytes_as_units) {
            scanned = scan([&](const unsigned char* headword) { return compare_widened(headword, word) > 0; });
        } else if (coding == HeadwordCoding::bocu1 && encoded.set(std::u16string_view(word))) {
            // A word with a surrogate compares by code unit: the usual way.
            scanned = scan([&](const unsigned char* headword) {
                switch (encoded.compare(headword)) {
                case Bocu1Word::Order::greater: return true;
                case Bocu1Word::Order::not_greater: return false;
                case Bocu1Word::Order::unknown: break;
                }
                // Not as an encoder writes it where it parts from the
                // word: compare its decoded text, as the scan does.
                return compare_decoded(headword, word) > 0;
            });
        }
        if (scanned >= 0)
            return scanned == 1;
    }
    if (!has_entry(0))
        return false;
    at = position(choose_entry(word));
    return true;
}

void StoredIndex::use_kept_facts(IndexFacts facts)
{
    if (source == nullptr || (coding != HeadwordCoding::bytes_as_units && coding != HeadwordCoding::bocu1))
        return;
    // Facts of another layout describe other bytes.
    if (facts.layout.size != stored_size || facts.layout.position_width != position_width ||
        facts.layout.coding != static_cast<std::uint8_t>(coding))
        return;
    kept = std::move(facts);
    has_kept = true;
    kept_grew = false;
}

void StoredIndex::drop_kept_facts()
{
    kept = unlearnt_facts(kept);
    // Written back, so that the next run does not trust them either.
    kept_grew = true;
}

template <typename Greater>
int StoredIndex::kept_choice(Greater greater, std::uint32_t& at)
{
    // Entries up to the last run start known in order are in order, so
    // "greater than the word" holds from one of them on: bisect over the
    // run starts, then scan from the last one that is not greater, where
    // the linear scan cannot yet have stopped.
    const std::size_t in_order_runs = (kept.in_order + INDEX_CACHE_RUN - 1) / INDEX_CACHE_RUN;
    std::size_t low = 0;
    std::size_t high = in_order_runs;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const unsigned char* headword = read_kept_headword(kept.run_starts[middle]);
        if (headword == nullptr) {
            drop_kept_facts();
            return scan_window(greater, at);
        }
        if (greater(headword))
            high = middle;
        else
            low = middle + 1;
    }
    IndexScanStart from;
    if (low > 0)
        from = IndexScanStart{kept.run_starts[low - 1], static_cast<int>((low - 1) * INDEX_CACHE_RUN)};
    // The index ended sooner than it did when the facts were learnt.
    if (from.offset >= stored_size && from.entry > 0) {
        drop_kept_facts();
        return scan_window(greater, at);
    }
    const int scanned = scan_window(greater, at, from);
    if (scanned == -2) {
        // A run of entries disagreed with the facts: learn them afresh.
        drop_kept_facts();
        return scan_window(greater, at);
    }
    return scanned;
}

const unsigned char* StoredIndex::read_kept_headword(std::size_t start)
{
    const auto width = static_cast<std::size_t>(position_width);
    // Most headwords are short; a longer one is read again, whole.
    std::size_t count = 256;
    for (;;) {
        if (start >= stored_size)
            return nullptr;
        if (count > stored_size - start)
            count = stored_size - start;
        if (probe_capacity < count) {
            probe_buffer = make_buffer(count);
            probe_capacity = probe_buffer != nullptr ? count : 0;
            if (probe_buffer == nullptr)
                return nullptr;
        }
        const std::size_t got = source->read(start, count, probe_buffer.get());
        end_buffer(probe_buffer.get(), got);
        if (got > width) {
            const unsigned char* headword = probe_buffer.get() + width;
            const unsigned char* zero = find_zero_padded(headword, probe_buffer.get() + got);
            if (zero != nullptr) {
                const auto length = static_cast<std::size_t>(zero - headword);
                // The room a decoded comparison needs.
                if (length > longest_headword)
                    longest_headword = length;
                return headword;
            }
        }
        if (got < count || count == stored_size - start)
            return nullptr;
        count *= 4;
    }
}

template <typename Greater>
int StoredIndex::scan_window(Greater greater, std::uint32_t& at, IndexScanStart from)
{
    std::size_t capacity = WINDOW_BYTES;
    std::unique_ptr<unsigned char[]> window(new (std::nothrow) unsigned char[capacity + INDEX_PADDING]);
    if (window == nullptr)
        return -1;
    end_buffer(window.get(), 0);
    const auto width = static_cast<std::size_t>(position_width);
    ArrivedIndex index{window.get(), from.offset, from.offset, stored_size, width};
    IndexWalkPoint point{from.offset, from.entry};
    // The position of the entry before the one being compared, which the
    // scan chooses when that one is greater.
    std::uint32_t before = 0;
    // Kept facts: entries walked before are checked against their run
    // starts, entries past them are added, their order checked against the
    // entry before (whose bytes the window keeps).
    const bool bocu1 = coding == HeadwordCoding::bocu1;
    bool disagrees = false;
    HeadwordHead previous{};
    std::size_t previous_at = 0;  // of its headword, in the index
    auto learn = [&](int i, const HeadwordHead& head, std::size_t offset, std::size_t length) {
        const auto u = static_cast<std::uint32_t>(i);
        const std::size_t start = offset - width;
        if (u < kept.known) {
            if (u % INDEX_CACHE_RUN == 0 && kept.run_starts[u / INDEX_CACHE_RUN] != start)
                disagrees = true;
            return;
        }
        // Past the facts: they must end where this entry starts.
        if (kept.complete || (u > 0 && kept.known_end != start)) {
            disagrees = true;
            return;
        }
        if (u % INDEX_CACHE_RUN == 0)
            kept.run_starts.push_back(static_cast<std::uint32_t>(start));
        if (kept.in_order == u) {
            const unsigned char* end = window.get() + (index.arrived - index.origin) + INDEX_PADDING;
            if ((u == 0 || stored_not_greater(previous, head)) && (!bocu1 || is_plain_bocu1(head, end)))
                kept.in_order = u + 1;
        }
        kept.known = u + 1;
        kept.known_end = offset + length + 1;
        kept_grew = true;
    };
    auto visit = [&](int i, const HeadwordHead& head, std::size_t offset, std::size_t length) {
        const std::uint32_t number = width == 2 ? load_u16le(head.bytes - 2) : load_u32le(head.bytes - 4);
        // The room a decoded comparison needs.
        if (length > longest_headword)
            longest_headword = length;
        if (has_kept) {
            learn(i, head, offset, length);
            if (disagrees)
                return false;
            previous = head;
            previous_at = offset;
        }
        if (greater(head.bytes)) {
            // A scan from a run start begins at an entry that is not greater.
            if (i == from.entry && i > 0)
                disagrees = true;
            if (i == 0)
                before = number;
            return false;
        }
        before = number;
        return true;
    };
    WalkStop stop = WalkStop::visitor;
    while ((stop = walk_numbered_index(index, point, visit)) == WalkStop::needs_bytes) {
        // Keep the entry the walk stopped in (and, for the order check, the
        // one before it), then read on after it.
        std::size_t keep_from = point.at;
        if (has_kept && point.count > from.entry && previous_at < keep_from)
            keep_from = previous_at;
        const std::size_t kept_bytes = index.arrived - keep_from;
        std::memmove(window.get(), window.get() + (keep_from - index.origin), kept_bytes);
        index.origin = keep_from;
        if (kept_bytes == capacity) {
            // One entry fills the window: make it twice as large.
            std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[2 * capacity + INDEX_PADDING]);
            if (larger == nullptr)
                return -1;
            std::memcpy(larger.get(), window.get(), kept_bytes);
            window = std::move(larger);
            capacity *= 2;
            index.bytes = window.get();
        }
        const std::size_t piece =
            next_index_read(index.arrived - from.offset, index.size - from.offset, capacity - kept_bytes);
        index.arrived += read_index_piece(index.arrived, piece, window.get() + kept_bytes, index.size);
        if (has_kept && point.count > from.entry)
            previous = load_head(window.get() + (previous_at - index.origin));
    }
    if (disagrees)
        return -2;
    if (has_kept && stop == WalkStop::index_end) {
        // The whole index is known now; facts that say it goes on are wrong.
        if (static_cast<std::uint32_t>(point.count) != kept.known)
            return -2;
        if (!kept.complete)
            kept_grew = true;
        kept.complete = true;
    }
    if (point.count == from.entry)
        return from.entry == 0 ? 0 : -2;
    // With no greater headword the scan chooses the last entry.
    at = before;
    return 1;
}
