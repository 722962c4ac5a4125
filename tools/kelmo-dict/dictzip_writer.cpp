#include "kelmo-dict/dictzip_writer.h"

#include <zlib.h>

#include <atomic>
#include <vector>

#include "dictionary/writer_support.h"

namespace {

// The gzip header with room for the chunk table: 10 fixed bytes, XLEN, then
// the subfield "RA", its length, version 1, chunk length and count.
constexpr std::size_t FIXED_HEADER = 10;
constexpr std::size_t SUBFIELD_LEAD = 4 + 6;
constexpr std::size_t MAX_CHUNKS = (65535 - SUBFIELD_LEAD) / 2;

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

bool write_dictzip(std::string_view data, std::string& out, std::string& error)
{
    const std::size_t chunks = data.empty() ? 1 : (data.size() + DICTZIP_CHUNK - 1) / DICTZIP_CHUNK;
    if (chunks > MAX_CHUNKS) {
        error = "too large for dictzip's chunk table";
        return false;
    }
    // Chunks compress independently, so workers share them out; the output
    // is the same for any number of workers.
    std::vector<std::string> pieces(chunks);
    std::atomic<std::size_t> next{0};
    run_on_workers(chunks, [&] {
        for (std::size_t i; (i = next++) < chunks;)
            pieces[i] = deflate_piece(data.substr(i * DICTZIP_CHUNK, DICTZIP_CHUNK), Z_FULL_FLUSH);
    });

    const std::size_t extra = SUBFIELD_LEAD + 2 * chunks;
    out.assign(FIXED_HEADER + 2 + extra, '\0');
    out[0] = '\x1F';
    out[1] = '\x8B';
    out[2] = 8;     // deflate
    out[3] = 0x04;  // FEXTRA
    out[8] = 2;     // slowest, best compression
    out[9] = 3;     // Unix
    put_u16le(out, FIXED_HEADER, extra);
    out[FIXED_HEADER + 2] = 'R';
    out[FIXED_HEADER + 3] = 'A';
    put_u16le(out, FIXED_HEADER + 4, extra - 4);
    put_u16le(out, FIXED_HEADER + 6, 1);
    put_u16le(out, FIXED_HEADER + 8, DICTZIP_CHUNK);
    put_u16le(out, FIXED_HEADER + 10, chunks);
    for (std::size_t i = 0; i < chunks; ++i) {
        // A chunk's compressed size must fit its 16-bit field.
        if (pieces[i].empty() || pieces[i].size() > 0xFFFF) {
            error = "zlib failed to compress a chunk";
            return false;
        }
        put_u16le(out, FIXED_HEADER + 12 + 2 * i, pieces[i].size());
        out += pieces[i];
        pieces[i] = std::string();
    }
    // The closing block stands after the last chunk, outside the table: a
    // reader that inflates chunks with one stream never meets the stream's
    // end and can go on reading any chunk.
    const std::string closing = deflate_piece({}, Z_FINISH);
    if (closing.empty()) {
        error = "zlib failed to end the stream";
        return false;
    }
    out += closing;
    append_u32le(out, crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
    append_u32le(out, static_cast<unsigned long>(data.size() & 0xFFFFFFFFu));
    return true;
}
