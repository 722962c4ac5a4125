/*
 * Packs a headword list and its key into one flat run of bytes ending in a checksum, and reads
 * such bytes back. The writer sizes the whole buffer first and then fills it at fixed offsets; the
 * reader works out the same size and hash from the stored counts before it looks at the key or the
 * arrays. Both sides spell out the same offsets, so a change of layout has to be made in both,
 * along with FORMAT_VERSION.
 */
#include "search/kept_headwords.h"

#include <bit>
#include <cstring>

#include "dictionary/entry_walk.h"
#include "dictionary/stored_text.h"
#include "platform/base/byte_order.h"

namespace {

constexpr unsigned char MAGIC[8] = {'K', 'e', 'l', 'm', 'o', 'H', 'w', 'd'};
constexpr std::uint32_t FORMAT_VERSION = 1;
// magic, version, kind, coding, two zero bytes, identity (six fields), its
// time, headwords, units
constexpr std::size_t FIXED_BYTES = 8 + 4 + 4 + 6 * 8 + 8 + 4 + 4;
constexpr std::size_t CHECKSUM_BYTES = 8;
// The reader refuses a kind or coding above these, so a value added after them in either enum has
// to move its bound.
constexpr auto LAST_KIND = static_cast<std::uint8_t>(FileKind::kdic);
constexpr auto LAST_CODING = static_cast<std::uint8_t>(StoredCoding::bocu1);

constexpr std::uint64_t PRIME_1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t PRIME_2 = 0xC2B2AE3D27D4EB4Full;

// Both multipliers are odd and a rotation loses nothing, so for one lane value two different words
// never give the same result.
std::uint64_t lane_round(std::uint64_t lane, std::uint64_t word)
{
    return std::rotl(lane + word * PRIME_2, 31) * PRIME_1;
}

// The bytes of the arrays after the fixed fields, padding included.
std::uint64_t array_bytes(std::uint64_t count, std::uint64_t units)
{
    // Each headword takes 8 bytes, an end and a part of 4 each. Three headwords with 5 units need
    // 24 + 10 = 34 bytes, rounded up to 40. In 64 bits, 32-bit counts cannot overflow this.
    return (count * 8 + units * 2 + 7) / 8 * 8;
}

void put_u32s(unsigned char* out, const std::uint32_t* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (count != 0)
            std::memcpy(out, values, count * 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            store_u32le(out + 4 * i, values[i]);
    }
}

}  // namespace

std::uint64_t hash_wide(const unsigned char* bytes, std::size_t size)
{
    constexpr int LANES = 8;
    std::uint64_t lanes[LANES];
    // Different starting values, so that the same word repeated across the lanes does not leave
    // them equal.
    for (int k = 0; k < LANES; ++k)
        lanes[k] = PRIME_1 * static_cast<std::uint64_t>(k + 1);
    std::size_t i = 0;
    for (; i + 8 * LANES <= size; i += 8 * LANES)
        for (int k = 0; k < LANES; ++k)
            lanes[k] = lane_round(lanes[k], load_u64le(bytes + i + 8 * k));
    std::uint64_t h = size;
    // The lanes are chained one after another, so their order counts. What is left, under 64
    // bytes, goes to hash_bytes: of 200 bytes, 192 pass through the lanes and 8 remain.
    for (int k = 0; k < LANES; ++k)
        h = lane_round(h, lanes[k]);
    return hash_bytes(bytes + i, size - i, h);
}

std::string encode_kept_headwords(const KeptHeadwordsKey& key, const HeadwordList& list)
{
    const std::size_t count = list.size();
    const std::size_t units = list.units().size();
    // The zero fill is part of the format: bytes 14 and 15 and the padding are not written again,
    // and the reader insists that they are zero.
    std::string bytes(FIXED_BYTES + array_bytes(count, units) + CHECKSUM_BYTES, '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    std::memcpy(out, MAGIC, sizeof MAGIC);
    store_u32le(out + 8, FORMAT_VERSION);
    out[12] = key.kind;
    out[13] = key.coding;
    store_identity(out + 16, key.identity, key.identity_taken_ns);
    store_u32le(out + 72, static_cast<std::uint32_t>(count));
    store_u32le(out + 76, static_cast<std::uint32_t>(units));
    unsigned char* at = out + FIXED_BYTES;
    put_u32s(at, list.ends(), count);
    put_u32s(at + 4 * count, list.parts(), count);
    // The 4-byte arrays come first and start at offset 80, so both stay aligned whatever the
    // number of units.
    unsigned char* unit_bytes = at + 8 * count;
    if constexpr (std::endian::native == std::endian::little) {
        if (units != 0)
            std::memcpy(unit_bytes, list.units().data(), 2 * units);
    } else {
        for (std::size_t u = 0; u < units; ++u)
            store_u16le(unit_bytes + 2 * u, static_cast<std::uint16_t>(list.units()[u]));
    }
    const std::size_t body = bytes.size() - CHECKSUM_BYTES;
    store_u64le(out + body, hash_wide(out, body));
    return bytes;
}

bool parse_kept_headwords(std::shared_ptr<const void> keeper, const unsigned char* bytes, std::size_t size,
                          KeptHeadwordsKey& key, HeadwordList& list)
{
    // a whole file of ours, as it was written
    if (size < FIXED_BYTES + CHECKSUM_BYTES || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0 ||
        load_u32le(bytes + 8) != FORMAT_VERSION)
        return false;
    const std::uint32_t count = load_u32le(bytes + 72);
    const std::uint32_t units = load_u32le(bytes + 76);
    // This equality keeps every array access below inside `bytes`; the counts must not be used
    // before it holds.
    if (FIXED_BYTES + array_bytes(count, units) + CHECKSUM_BYTES != size)
        return false;
    const std::size_t body = size - CHECKSUM_BYTES;
    if (load_u64le(bytes + body) != hash_wide(bytes, body))
        return false;
    KeptHeadwordsKey read;
    read.kind = bytes[12];
    read.coding = bytes[13];
    // Kind 0 is what a key holds until it is set, so it is refused too.
    if (read.kind == 0 || read.kind > LAST_KIND || read.coding > LAST_CODING || load_u16le(bytes + 14) != 0)
        return false;
    load_identity(bytes + 16, read.identity, read.identity_taken_ns);

    // the ends rise to the last unit, the parts rise (they come in file
    // order); the padding is zero
    const unsigned char* ends = bytes + FIXED_BYTES;
    const unsigned char* parts = ends + 4 * static_cast<std::size_t>(count);
    const unsigned char* unit_bytes = parts + 4 * static_cast<std::size_t>(count);
    std::uint32_t last = 0, last_part = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t end = load_u32le(ends + 4 * i);
        const std::uint32_t part = load_u32le(parts + 4 * i);
        // Equal neighbours pass: ends 3, 3, 7 describe an empty second headword, and equal parts
        // mean several headwords in one part.
        if (end < last || part < last_part)
            return false;
        last = end;
        last_part = part;
    }
    // With no headwords `last` stays 0, so units without a headword are refused here.
    if (last != units)
        return false;
    for (const unsigned char* pad = unit_bytes + 2 * static_cast<std::size_t>(units); pad < bytes + body; ++pad)
        if (*pad != 0)
            return false;
    key = read;
    const bool in_place = std::endian::native == std::endian::little &&
                          reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::uint32_t) == 0;
    if (in_place) {
        list.view(std::move(keeper),
                  std::u16string_view(reinterpret_cast<const char16_t*>(unit_bytes), units),
                  reinterpret_cast<const std::uint32_t*>(ends), reinterpret_cast<const std::uint32_t*>(parts), count);
        return true;
    }
    // `keeper` is not handed on in this branch, so the headwords are rebuilt one by one in a list
    // that does not read `bytes`.
    HeadwordList copy;
    std::u16string headword;
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t end = load_u32le(ends + 4 * i);
        headword.clear();
        for (std::uint32_t u = start; u < end; ++u)
            headword.push_back(static_cast<char16_t>(load_u16le(unit_bytes + 2 * u)));
        copy.add(headword, load_u32le(parts + 4 * i));
        start = end;
    }
    list = std::move(copy);
    return true;
}
