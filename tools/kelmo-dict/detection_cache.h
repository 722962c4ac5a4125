// What content detection told of a PDIC 4 or KDIC file (its kind and its
// encodings), kept beside the file's index cache, so that a lookup of an
// unchanged file skips the sample of its headwords and texts. It is keyed
// and checked as the index cache is (see index_cache_store.h): the file's
// identity, with the hash of its header and its first and last pages, the
// margin after its last change, a checksum, and the switches that turn
// the cache off.
#pragma once

#include <cstddef>
#include <string>

#include "dictionary/index_cache.h"
#include "kelmo-dict/content_detection.h"
#include "platform/base/windows_types.h"

// The detection kept for the file the handle holds, whose first bytes are
// `header`; false when there is none that matches.
bool load_detection(HANDLE file, const unsigned char* header, std::size_t header_size, DetectedCodings& found);
// Keeps `found` for that file (the reasons are not kept).
void save_detection(HANDLE file, const unsigned char* header, std::size_t header_size, const DetectedCodings& found);

// The cache file's bytes, and their reading; false unless the bytes are a
// whole, undamaged record of known kinds and encodings.
std::string encode_detection(const FileIdentity& identity, std::int64_t taken_ns, const DetectedCodings& found);
bool parse_detection(const std::string& bytes, FileIdentity& identity, std::int64_t& taken_ns,
                     DetectedCodings& found);
