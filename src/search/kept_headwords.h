// The bytes of a kept headword list: every headword of a dictionary with
// its part, as one walk of the file found them, so that the next headword
// search reads one small file instead of walking the dictionary again.
//
// Layout (little-endian): magic, version, the file's kind and headword
// coding, its identity and when it was taken, the number of headwords and
// of UTF-16 units, then the list's arrays as HeadwordList holds them (where
// each headword ends, the part of each, the units), zero padding to 8 bytes
// and a checksum of everything before it.
//
// Guarantees: parse_kept_headwords reads nothing outside the bytes it is
// given and accepts only a whole file as written, whose ends rise to the
// number of units and whose parts rise; any other bytes leave `list` as it
// was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/index_cache.h"
#include "search/headword_list.h"

// What a kept list says of the file it was walked from.
struct KeptHeadwordsKey {
    FileIdentity identity;
    std::int64_t identity_taken_ns = 0;  // as IndexFacts' (index_cache.h)
    std::uint8_t kind = 0;                // FileKind
    std::uint8_t coding = 0;              // StoredCoding of the headwords
    bool operator==(const KeptHeadwordsKey&) const = default;
};

std::string encode_kept_headwords(const KeptHeadwordsKey& key, const HeadwordList& list);
// On success `list` reads the arrays in place where it can (aligned bytes on
// a little-endian host), kept alive by `keeper`, which holds `bytes`.
bool parse_kept_headwords(std::shared_ptr<const void> keeper, const unsigned char* bytes, std::size_t size,
                          KeptHeadwordsKey& key, HeadwordList& list);

// A 64-bit checksum for bytes by the megabyte: eight independent lanes, so
// it runs at memory speed where hash_bytes runs one multiply chain.
std::uint64_t hash_wide(const unsigned char* bytes, std::size_t size);
