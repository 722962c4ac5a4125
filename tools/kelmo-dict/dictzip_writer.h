// dictzip: gzip whose deflate stream is flushed fully every CHUNK bytes, with
// the compressed size of each chunk in a "RA" subfield of the gzip extra
// field, so a reader can inflate any chunk without the ones before it. Any
// gzip reader takes it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Chunk size of the common tools: its worst-case deflate output stays below
// the 65,535 bytes a chunk size field holds.
inline constexpr std::size_t DICTZIP_CHUNK = 58315;

// A dictzip file from data given in pieces, in bounded memory: chunks are
// compressed a batch at a time on the worker threads (the file is the same
// for any number of them) and wait in a temporary file, since the chunk
// table that precedes them is known only at the end.
class DictzipWriter {
public:
    DictzipWriter();
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter&) = delete;
    DictzipWriter& operator=(const DictzipWriter&) = delete;

    // False with a reason when zlib or the temporary file fails, or the data
    // needs more chunks than the extra field can list (about 1.9 GB).
    bool add(std::string_view bytes, std::string& error);
    // Gives the whole file to `out` in pieces; false when out refuses (error
    // then stays empty) or with the reason of a failure.
    bool finish(const std::function<bool(std::string_view)>& out, std::string& error);

private:
    bool compress_chunks(std::size_t count, std::string& error);

    std::string pending_;  // data not yet compressed
    std::vector<std::uint16_t> sizes_;
    std::FILE* chunks_ = nullptr;
    std::uint64_t data_size_ = 0;
    unsigned long crc_ = 0;
};

// The whole file at once, through DictzipWriter.
bool write_dictzip(std::string_view data, std::string& out, std::string& error);
