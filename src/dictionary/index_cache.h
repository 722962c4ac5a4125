// What a lookup learnt of an index, kept between runs so that the next
// lookup skips the scan (PDIC) or the read of the whole index (KDIC): where
// every 32nd entry starts, how far the index is known and how far it is in
// order (or, for an index read whole, the order of all of it). A cache only
// ever makes a lookup faster:
// it is keyed by the file's identity and the reader's layout, every field is
// checked against the others and a checksum before it is used, and the
// reader checks each run it reads against it (index_cache_store.h keeps the
// files, the reader uses them).
//
// Guarantees: parse_index_facts reads nothing outside the bytes it is given
// and accepts only facts whose offsets rise, stay within the index and
// leave room for the entries they count (a number and a zero byte each, or
// a pair of zero-terminated strings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One offset is kept for this many entries: a bisection over them, then a
// read of one run of entries.
inline constexpr int INDEX_CACHE_RUN = 32;

// Who the file is: a file changed in place, replaced or moved over ours has
// another identity. `content` hashes the header and the first and last
// pages of the index area.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::uint64_t content = 0;
    bool operator==(const FileIdentity&) const = default;
};

// How the reader walks the index; a cache serves only the same layout.
struct CachedIndexLayout {
    std::uint64_t offset = 0;  // of the index area in the file
    std::uint64_t size = 0;    // its bytes that the file holds
    std::uint8_t coding = 0;   // HeadwordCoding
    std::uint8_t position_width = 0;
    bool operator==(const CachedIndexLayout&) const = default;
};

struct IndexFacts {
    FileIdentity identity;
    // When the identity was taken, in ns of the real-time clock: a cache
    // taken too soon after the file's last change is not trusted.
    std::int64_t identity_taken_ns = 0;
    CachedIndexLayout layout;
    // Entries [0, known) have been walked; entry `known` starts at
    // known_end, or the index ends there when `complete`. An index of pairs
    // (KDIC's, position_width 0) is kept whole or not at all: `known` is
    // then its count of complete pairs, known_end where the last one ends.
    std::uint32_t known = 0;
    std::uint64_t known_end = 0;
    bool complete = false;
    // Entries [0, in_order) are in byte order (and, in BOCU-1, as an
    // encoder writes them), so words are compared with their bytes and
    // bisected there. in_order < known: entry in_order breaks the order.
    std::uint32_t in_order = 0;
    // Offset in the index of the number (for pairs: the headword) of entry
    // k * INDEX_CACHE_RUN, for every such entry below `known`.
    std::vector<std::uint32_t> run_starts;
    // The order of the whole index, once a check of all of it settled it
    // (an index read or checked whole when the file is opened: KDIC's, a
    // Japanese PDIC one); an index of pairs keeps its runs only with it.
    bool settled = false;
    bool bytes_sorted = false;
    bool all_plain = false;
    bool decoded_in_order = false;
};

// Facts of the same file and layout with nothing learnt of its index yet:
// what a cache becomes once the bytes disagree with it.
IndexFacts unlearnt_facts(const IndexFacts& facts);

// The cache file's bytes for the facts.
std::string encode_index_facts(const IndexFacts& facts);
// False unless the bytes are a whole, undamaged cache file whose fields
// agree with one another; `facts` is then theirs.
bool parse_index_facts(const unsigned char* bytes, std::size_t size, IndexFacts& facts);

// A file's identity and when it was taken, as every kept file stores them:
// seven little-endian 64-bit fields (device, inode, size, both times, the
// content hash, the time taken).
inline constexpr std::size_t STORED_IDENTITY_BYTES = 56;
void append_identity(std::string& out, const FileIdentity& identity, std::int64_t taken_ns);
// Writes the same STORED_IDENTITY_BYTES at `out`.
void store_identity(unsigned char* out, const FileIdentity& identity, std::int64_t taken_ns);
// Reads the STORED_IDENTITY_BYTES at `bytes`.
void load_identity(const unsigned char* bytes, FileIdentity& identity, std::int64_t& taken_ns);

// A 64-bit hash of the bytes, for checksums and identities (not against an
// adversary: the cache folder is the user's own).
std::uint64_t hash_bytes(const unsigned char* bytes, std::size_t size, std::uint64_t seed = 0);
