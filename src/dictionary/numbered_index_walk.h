// The walk of an index of numbered headwords (PDIC's index area) over the
// bytes of it that have arrived. Each entry is its little-endian number,
// then its headword and a zero byte; the index ends after an entry followed
// by four zero bytes, or where its bytes end. The walk stops where it needs
// bytes that have not arrived, so a caller can read more and go on.
#pragma once

#include <cstddef>

#include "dictionary/headword_order.h"
#include "platform/base/byte_order.h"

// What of the index has arrived: bytes[k] is byte `origin + k` of the index,
// for the bytes [origin, arrived), followed by INDEX_PADDING zero bytes.
struct ArrivedIndex {
    const unsigned char* bytes;
    std::size_t origin;
    std::size_t arrived;
    std::size_t size;   // of the whole index; `arrived` once the file has no more
    std::size_t width;  // of each entry's number: 2 or 4
};

// Where a walk stands: the offset of the next entry's number in the index,
// and the entries walked.
struct IndexWalkPoint {
    std::size_t at = 0;
    int count = 0;
};

enum class WalkStop { visitor, needs_bytes, index_end };

// Walks from `point` for as long as the bytes allow, calling
// visit(i, head, offset, length) for each entry i (its headword's first
// bytes, its offset in the index and its length before the zero byte); the
// visitor returns false to stop after that entry.
template <typename Visit>
WalkStop walk_numbered_index(const ArrivedIndex& index, IndexWalkPoint& point, Visit visit)
{
    const unsigned char* bytes = index.bytes;
    // Offsets below are relative to the bytes that have arrived.
    const std::size_t size = index.size - index.origin;
    const std::size_t arrived = index.arrived - index.origin;
    const bool more = index.arrived < index.size;
    std::size_t at = point.at - index.origin;
    int count = point.count;
    WalkStop stop = WalkStop::index_end;
    for (;;) {
        if (count > 0) {
            // Bytes past the index count as zero (the padding holds them).
            if (at == size)
                break;
            if (more && arrived - at < 4) {
                stop = WalkStop::needs_bytes;
                break;
            }
            if (load_u32le(bytes + at) == 0)
                break;
        }
        // number, then at least the headword's zero byte
        if (size - at <= index.width)
            break;
        const std::size_t start = at + index.width;
        if (start >= arrived) {
            stop = WalkStop::needs_bytes;
            break;
        }
        // A zero byte counts only among the bytes that have arrived.
        const HeadwordHead head = load_head(bytes + start);
        std::size_t length = head.zeros != 0 ? short_length(head) : 0;
        if (head.zeros == 0 || start + length >= arrived) {
            const unsigned char* zero = find_zero_padded(bytes + start, bytes + arrived);
            if (zero == nullptr) {
                stop = more ? WalkStop::needs_bytes : WalkStop::index_end;
                break;
            }
            length = static_cast<std::size_t>(zero - bytes) - start;
        }
        at = start + length + 1;
        ++count;
        if (!visit(count - 1, head, index.origin + start, length)) {
            stop = WalkStop::visitor;
            break;
        }
    }
    point.at = index.origin + at;
    point.count = count;
    return stop;
}
