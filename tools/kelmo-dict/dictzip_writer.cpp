#include "kelmo-dict/dictzip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dictionary/writer_support.h"

namespace {

// The gzip header with room for the chunk table: 10 fixed bytes, XLEN, then
// the subfield "RA", its length, version 1, chunk length and count.
constexpr std::size_t FIXED_HEADER = 10;
constexpr std::size_t SUBFIELD_LEAD = 4 + 6;
constexpr std::size_t MAX_CHUNKS = (65535 - SUBFIELD_LEAD) / 2;
// Chunks compressed side by side at a time: a few MB of data.
constexpr std::size_t BATCH_CHUNKS = 64;

// Deflates `data` on a stream of its own, ended by a full flush: byte-aligned
// and free of references before it, so such pieces joined are one deflate
// stream and each can be inflated alone. Empty on a zlib failure.
std::string deflate_piece(std::string_view data, int flush)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, flush);
    const bool done = flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    out.resize(done ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

}  // namespace

DictzipWriter::DictzipWriter() : chunks_(std::tmpfile()), crc_(crc32(0L, Z_NULL, 0)) {}

DictzipWriter::~DictzipWriter()
{
    if (chunks_)
        std::fclose(chunks_);
}

bool DictzipWriter::compress_chunks(std::size_t count, std::string& error)
{
    if (count == 0)
        return true;
    if (!chunks_) {
        error = std::string("no temporary file: ") + std::strerror(errno);
        return false;
    }
    if (sizes_.size() + count > MAX_CHUNKS) {
        error = "too large for dictzip's chunk table";
        return false;
    }
    const std::string_view data(pending_);
    std::vector<std::string> pieces(count);
    std::atomic<std::size_t> next{0};
    run_on_workers(count, [&] {
        for (std::size_t i; (i = next++) < count;)
            pieces[i] = deflate_piece(data.substr(i * DICTZIP_CHUNK, DICTZIP_CHUNK), Z_FULL_FLUSH);
    });
    for (const std::string& piece : pieces) {
        // A chunk's compressed size must fit its 16-bit field.
        if (piece.empty() || piece.size() > 0xFFFF) {
            error = "zlib failed to compress a chunk";
            return false;
        }
        if (std::fwrite(piece.data(), 1, piece.size(), chunks_) != piece.size()) {
            error = std::string("cannot keep the chunks in a temporary file: ") + std::strerror(errno);
            return false;
        }
        sizes_.push_back(static_cast<std::uint16_t>(piece.size()));
    }
    pending_.erase(0, std::min(pending_.size(), count * DICTZIP_CHUNK));
    return true;
}

bool DictzipWriter::add(std::string_view bytes, std::string& error)
{
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    data_size_ += bytes.size();
    pending_ += bytes;
    if (pending_.size() < BATCH_CHUNKS * DICTZIP_CHUNK)
        return true;
    return compress_chunks(pending_.size() / DICTZIP_CHUNK, error);
}

bool DictzipWriter::finish(const std::function<bool(std::string_view)>& out, std::string& error)
{
    error.clear();
    // The last chunk may be short; empty data still has one chunk.
    const std::size_t left = (pending_.size() + DICTZIP_CHUNK - 1) / DICTZIP_CHUNK;
    if (!compress_chunks(left > 0 || sizes_.empty() ? std::max<std::size_t>(left, 1) : 0, error))
        return false;
    const std::size_t chunks = sizes_.size();
    const std::size_t extra = SUBFIELD_LEAD + 2 * chunks;
    std::string head(FIXED_HEADER + 2 + extra, '\0');
    head[0] = '\x1F';
    head[1] = '\x8B';
    head[2] = 8;     // deflate
    head[3] = 0x04;  // FEXTRA
    head[8] = 2;     // slowest, best compression
    head[9] = 3;     // Unix
    put_u16le(head, FIXED_HEADER, extra);
    head[FIXED_HEADER + 2] = 'R';
    head[FIXED_HEADER + 3] = 'A';
    put_u16le(head, FIXED_HEADER + 4, extra - 4);
    put_u16le(head, FIXED_HEADER + 6, 1);
    put_u16le(head, FIXED_HEADER + 8, DICTZIP_CHUNK);
    put_u16le(head, FIXED_HEADER + 10, chunks);
    for (std::size_t i = 0; i < chunks; ++i)
        put_u16le(head, FIXED_HEADER + 12 + 2 * i, sizes_[i]);
    if (!out(head))
        return false;
    if (std::fflush(chunks_) != 0 || std::fseek(chunks_, 0, SEEK_SET) != 0) {
        error = "cannot read the chunks back";
        return false;
    }
    std::string piece(1 << 20, '\0');
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), chunks_)) > 0;)
        if (!out(std::string_view(piece).substr(0, got)))
            return false;
    if (std::ferror(chunks_)) {
        error = "cannot read the chunks back";
        return false;
    }
    // The closing block stands after the last chunk, outside the table: a
    // reader that inflates chunks with one stream never meets the stream's
    // end and can go on reading any chunk.
    std::string tail = deflate_piece({}, Z_FINISH);
    if (tail.empty()) {
        error = "zlib failed to end the stream";
        return false;
    }
    append_u32le(tail, crc_);
    append_u32le(tail, static_cast<unsigned long>(data_size_ & 0xFFFFFFFFu));
    return out(tail);
}

bool write_dictzip(std::string_view data, std::string& out, std::string& error)
{
    out.clear();
    DictzipWriter writer;
    return writer.add(data, error) && writer.finish(
                                          [&out](std::string_view piece) {
                                              out += piece;
                                              return true;
                                          },
                                          error);
}
