// The data file of a dictd dictionary, read a piece at a time: plain bytes
// and dictzip files (gzip with a table of independently inflated chunks)
// at any offset, a plain gzip file once from its start. Whatever the file
// holds, no more than one article and one chunk (or inflate step) is ever
// in memory, and each chunk inflates into a buffer of its stated size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

enum class DictdDataKind { plain, gzip, dictzip };

enum class DictdRead {
    ok,
    past_end,  // the range runs past the data
    failed,    // the file cannot be read or is damaged (error says why)
};

class DictdData {
public:
    // Takes the open descriptor (not owned) and reads the file's header.
    // False with a reason when the header of a gzip file is damaged.
    bool open(int fd, std::string& error);
    ~DictdData();

    DictdDataKind kind() const { return kind_; }

    // The bytes [offset, offset + length) into `out`. Plain and dictzip data
    // are read at any offset, a gzip stream only at offsets that never go
    // back (a dictzip file is best read that way too: each chunk once).
    DictdRead read(std::uint64_t offset, std::size_t length, std::string& out, std::string& error);

private:
    DictdRead read_plain(std::uint64_t offset, std::size_t length, std::string& out, std::string& error);
    DictdRead read_dictzip(std::uint64_t offset, std::size_t length, std::string& out, std::string& error);
    DictdRead read_gzip(std::uint64_t offset, std::size_t length, std::string& out, std::string& error);
    bool parse_dictzip_header(const std::string& head, std::string& error);
    // The inflated chunk `index`, from the kept ones or inflated now; null
    // with error on damage.
    const std::string* load_chunk(std::size_t index, std::string& error);
    // Inflates the next piece of a gzip stream onto window_; false at its end
    // or on damage (then error is set).
    bool inflate_more(std::string& error);

    int fd_ = -1;
    DictdDataKind kind_ = DictdDataKind::plain;
    // dictzip: chunk size, where each chunk starts in the file (and where
    // the last one ends), and the last chunks inflated.
    struct KeptChunk {
        std::size_t index = SIZE_MAX;
        std::uint64_t used = 0;
        std::string bytes;
    };
    std::size_t chunk_bytes_ = 0;
    std::vector<std::uint64_t> chunk_starts_;
    std::vector<KeptChunk> kept_chunks_;
    std::uint64_t chunk_uses_ = 0;
    // gzip: the inflated bytes from window_start_ on, and the stream.
    z_stream stream_{};
    bool stream_open_ = false;
    bool stream_ended_ = false;
    std::uint64_t read_at_ = 0;  // of the compressed file
    std::string input_;
    std::string window_;
    std::uint64_t window_start_ = 0;
};
