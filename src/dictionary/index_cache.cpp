#include "dictionary/index_cache.h"

#include <cstring>

#include "dictionary/writer_support.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/byte_order.h"

namespace {

constexpr unsigned char MAGIC[8] = {'K', 'e', 'l', 'm', 'o', 'I', 'd', 'x'};
constexpr std::uint32_t FORMAT_VERSION = 3;
// Everything before the run starts: magic, version, identity (six fields),
// its time, layout (offset, size, coding, width, run), walk (known,
// known_end, complete, order bits, in_order, run count).
constexpr std::size_t FIXED_BYTES = 8 + 4 + 6 * 8 + 8 + (8 + 8 + 1 + 1 + 2) + (4 + 8 + 1 + 1 + 4 + 4);
// The order bits.
constexpr std::uint8_t ORDER_SETTLED = 1;
constexpr std::uint8_t ORDER_BYTES_SORTED = 2;
constexpr std::uint8_t ORDER_ALL_PLAIN = 4;
constexpr std::uint8_t ORDER_DECODED = 8;
constexpr std::size_t CHECKSUM_BYTES = 8;
// Headword codings the readers know (HeadwordCoding's values).
constexpr std::uint8_t LAST_CODING = 3;

std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return x;
}

// The run starts rise from 0, each run leaves room for its entries (a
// number and a zero byte each; without numbers, a pair of strings, two zero
// bytes, the last one perhaps cut short after its first), and the entries
// after the last start fit before known_end, which lies within the index.
bool runs_fit(const IndexFacts& facts)
{
    const bool pairs = facts.layout.position_width == 0;
    const std::uint64_t entry_least = pairs ? 2u : facts.layout.position_width + 1u;
    const std::uint64_t run_least = INDEX_CACHE_RUN * entry_least;
    if (facts.known_end > facts.layout.size)
        return false;
    if (facts.known == 0)
        return facts.run_starts.empty() && facts.known_end == 0;
    if (facts.run_starts.front() != 0)
        return false;
    for (std::size_t k = 1; k < facts.run_starts.size(); ++k)
        if (facts.run_starts[k] < facts.run_starts[k - 1] + run_least)
            return false;
    const std::uint64_t after_last = facts.known - (facts.run_starts.size() - 1) * INDEX_CACHE_RUN;
    return facts.run_starts.back() + after_last * entry_least - (pairs ? 1 : 0) <= facts.known_end;
}

}  // namespace

std::uint64_t hash_bytes(const unsigned char* bytes, std::size_t size, std::uint64_t seed)
{
    std::uint64_t h = mix(seed ^ (size * 0x9E3779B97F4A7C15ull));
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
        h = mix(h ^ load_u64le(bytes + i)) + 0x9E3779B97F4A7C15ull;
    unsigned char tail[8] = {};
    std::memcpy(tail, bytes + i, size - i);
    return mix(h ^ load_u64le(tail) ^ (static_cast<std::uint64_t>(size - i) << 59));
}

IndexFacts unlearnt_facts(const IndexFacts& facts)
{
    IndexFacts fresh;
    fresh.identity = facts.identity;
    fresh.identity_taken_ns = facts.identity_taken_ns;
    fresh.layout = facts.layout;
    return fresh;
}

void store_identity(unsigned char* out, const FileIdentity& identity, std::int64_t taken_ns)
{
    for (std::uint64_t field : {identity.device, identity.inode, identity.size,
                                static_cast<std::uint64_t>(identity.modified_ns),
                                static_cast<std::uint64_t>(identity.changed_ns), identity.content,
                                static_cast<std::uint64_t>(taken_ns)}) {
        store_u64le(out, field);
        out += 8;
    }
}

void append_identity(std::string& out, const FileIdentity& identity, std::int64_t taken_ns)
{
    unsigned char stored[STORED_IDENTITY_BYTES];
    store_identity(stored, identity, taken_ns);
    out.append(reinterpret_cast<const char*>(stored), sizeof stored);
}

void load_identity(const unsigned char* bytes, FileIdentity& identity, std::int64_t& taken_ns)
{
    identity.device = load_u64le(bytes);
    identity.inode = load_u64le(bytes + 8);
    identity.size = load_u64le(bytes + 16);
    identity.modified_ns = static_cast<std::int64_t>(load_u64le(bytes + 24));
    identity.changed_ns = static_cast<std::int64_t>(load_u64le(bytes + 32));
    identity.content = load_u64le(bytes + 40);
    taken_ns = static_cast<std::int64_t>(load_u64le(bytes + 48));
}

std::string encode_index_facts(const IndexFacts& facts)
{
    std::string out(reinterpret_cast<const char*>(MAGIC), sizeof MAGIC);
    append_u32le(out, FORMAT_VERSION);
    append_identity(out, facts.identity, facts.identity_taken_ns);
    append_u64le(out, facts.layout.offset);
    append_u64le(out, facts.layout.size);
    out.push_back(static_cast<char>(facts.layout.coding));
    out.push_back(static_cast<char>(facts.layout.position_width));
    append_u16le(out, INDEX_CACHE_RUN);
    append_u32le(out, facts.known);
    append_u64le(out, facts.known_end);
    out.push_back(static_cast<char>(facts.complete ? 1 : 0));
    out.push_back(static_cast<char>((facts.settled ? ORDER_SETTLED : 0) | (facts.bytes_sorted ? ORDER_BYTES_SORTED : 0) |
                                    (facts.all_plain ? ORDER_ALL_PLAIN : 0) |
                                    (facts.decoded_in_order ? ORDER_DECODED : 0)));
    append_u32le(out, facts.in_order);
    append_u32le(out, static_cast<std::uint32_t>(facts.run_starts.size()));
    for (std::uint32_t start : facts.run_starts)
        append_u32le(out, start);
    append_u64le(out, hash_bytes(reinterpret_cast<const unsigned char*>(out.data()), out.size()));
    return out;
}

bool parse_index_facts(const unsigned char* bytes, std::size_t size, IndexFacts& facts)
{
    // magic, version, checksum: a whole file of ours, as it was written
    if (size < FIXED_BYTES + CHECKSUM_BYTES || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0)
        return false;
    const std::size_t body = size - CHECKSUM_BYTES;
    if (load_u64le(bytes + body) != hash_bytes(bytes, body))
        return false;
    ByteCursor cursor(bytes, body);
    IndexFacts read;
    std::uint32_t version = 0;
    std::uint16_t run = 0;
    std::uint8_t complete = 0;
    std::uint8_t order = 0;
    std::uint32_t run_count = 0;
    if (!cursor.skip(sizeof MAGIC) || !cursor.consume_u32le(version) || version != FORMAT_VERSION)
        return false;
    if (cursor.remaining() < STORED_IDENTITY_BYTES)
        return false;
    load_identity(cursor.here(), read.identity, read.identity_taken_ns);
    cursor.skip(STORED_IDENTITY_BYTES);
    if (!cursor.consume_u64le(read.layout.offset) || !cursor.consume_u64le(read.layout.size) ||
        !cursor.consume_u8(read.layout.coding) || !cursor.consume_u8(read.layout.position_width) ||
        !cursor.consume_u16le(run))
        return false;
    // layout: a known coding, PDIC's number widths (or none), offsets that
    // fit 32 bits
    const std::uint8_t width = read.layout.position_width;
    if (read.layout.coding > LAST_CODING || (width != 0 && width != 2 && width != 4) || run != INDEX_CACHE_RUN ||
        read.layout.size > 0xFFFFFFFFu)
        return false;
    if (!cursor.consume_u32le(read.known) || !cursor.consume_u64le(read.known_end) || !cursor.consume_u8(complete) ||
        !cursor.consume_u8(order) || !cursor.consume_u32le(read.in_order) || !cursor.consume_u32le(run_count))
        return false;
    // order: known bits; entries without numbers (pairs, read whole) are
    // kept only as a table of the whole index, with its settled order
    if (order > (ORDER_SETTLED | ORDER_BYTES_SORTED | ORDER_ALL_PLAIN | ORDER_DECODED) ||
        (width == 0 && read.known != 0 && (complete != 1 || (order & ORDER_SETTLED) == 0)))
        return false;
    read.settled = (order & ORDER_SETTLED) != 0;
    read.bytes_sorted = (order & ORDER_BYTES_SORTED) != 0;
    read.all_plain = (order & ORDER_ALL_PLAIN) != 0;
    read.decoded_in_order = (order & ORDER_DECODED) != 0;
    // walk: in order no further than walked, one start per run walked
    const std::uint64_t runs_walked = (static_cast<std::uint64_t>(read.known) + INDEX_CACHE_RUN - 1) / INDEX_CACHE_RUN;
    if (complete > 1 || read.in_order > read.known || run_count != runs_walked ||
        cursor.remaining() != static_cast<std::size_t>(run_count) * 4)
        return false;
    read.complete = complete == 1;
    read.run_starts.resize(run_count);
    for (std::uint32_t& start : read.run_starts)
        cursor.consume_u32le(start);
    if (!runs_fit(read))
        return false;
    facts = std::move(read);
    return true;
}
