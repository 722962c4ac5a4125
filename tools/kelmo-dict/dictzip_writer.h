// dictzip: gzip whose deflate stream is flushed fully every CHUNK bytes, with
// the compressed size of each chunk in a "RA" subfield of the gzip extra
// field, so a reader can inflate any chunk without the ones before it. Any
// gzip reader takes it whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Chunk size of the common tools: its worst-case deflate output stays below
// the 65,535 bytes a chunk size field holds.
inline constexpr std::size_t DICTZIP_CHUNK = 58315;

// False with a reason when zlib fails or the data needs more chunks than the
// extra field can list (about 1.9 GB).
bool write_dictzip(std::string_view data, std::string& out, std::string& error);
