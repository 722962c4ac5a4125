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
    // Only before anything has been walked: a settled or Japanese index, and
    // KDIC's, are searched as they stand.
    if (first && !complete && index_count == 0 && !settled) {
        int scanned = -1;
        Bocu1Word encoded;
        if (rule == Rule::widened_bytes) {
            scanned =
                scan_window([&](const unsigned char* headword) { return compare_widened(headword, word) > 0; }, at);
        } else if (rule == Rule::bocu1_bytes && encoded.set(std::u16string_view(word))) {
            // A word with a surrogate compares by code unit: the usual way.
            scanned = scan_window(
                [&](const unsigned char* headword) {
                    switch (encoded.compare(headword)) {
                    case Bocu1Word::Order::greater: return true;
                    case Bocu1Word::Order::not_greater: return false;
                    case Bocu1Word::Order::unknown: break;
                    }
                    // Not as an encoder writes it where it parts from the
                    // word: compare its decoded text, as the scan does.
                    return compare_decoded(headword, word) > 0;
                },
                at);
        }
        if (scanned >= 0)
            return scanned == 1;
    }
    if (!has_entry(0))
        return false;
    at = position(choose_entry(word));
    return true;
}

template <typename Greater>
int StoredIndex::scan_window(Greater greater, std::uint32_t& at)
{
    std::size_t capacity = WINDOW_BYTES;
    std::unique_ptr<unsigned char[]> window(new (std::nothrow) unsigned char[capacity + INDEX_PADDING]);
    if (window == nullptr)
        return -1;
    end_buffer(window.get(), 0);
    const auto width = static_cast<std::size_t>(position_width);
    ArrivedIndex index{window.get(), 0, 0, stored_size, width};
    IndexWalkPoint point;
    // The position of the entry before the one being compared, which the
    // scan chooses when that one is greater.
    std::uint32_t before = 0;
    auto visit = [&](int i, const HeadwordHead& head, std::size_t, std::size_t length) {
        const std::uint32_t number = width == 2 ? load_u16le(head.bytes - 2) : load_u32le(head.bytes - 4);
        // The room a decoded comparison needs.
        if (length > longest_headword)
            longest_headword = length;
        if (greater(head.bytes)) {
            if (i == 0)
                before = number;
            return false;
        }
        before = number;
        return true;
    };
    while (walk_numbered_index(index, point, visit) == WalkStop::needs_bytes) {
        // Keep the entry the walk stopped in, then read on after it.
        const std::size_t kept = index.arrived - point.at;
        std::memmove(window.get(), window.get() + (point.at - index.origin), kept);
        index.origin = point.at;
        if (kept == capacity) {
            // One entry fills the window: make it twice as large.
            std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[2 * capacity + INDEX_PADDING]);
            if (larger == nullptr)
                return -1;
            std::memcpy(larger.get(), window.get(), kept);
            window = std::move(larger);
            capacity *= 2;
            index.bytes = window.get();
        }
        const std::size_t piece = next_index_read(index.arrived, index.size, capacity - kept);
        index.arrived += read_index_piece(index.arrived, piece, window.get() + kept, index.size);
    }
    if (point.count == 0)
        return 0;
    // With no greater headword the scan chooses the last entry.
    at = before;
    return 1;
}
