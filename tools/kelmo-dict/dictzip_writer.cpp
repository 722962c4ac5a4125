#include "dictzip_writer.h"

#include <zlib.h>

#include <vector>

namespace {

void put_u16le(std::string& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void append_u32le(std::string& out, unsigned long value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The gzip header with room for the chunk table: 10 fixed bytes, XLEN, then
// the subfield "RA", its length, version 1, chunk length and count.
constexpr std::size_t FIXED_HEADER = 10;
constexpr std::size_t SUBFIELD_LEAD = 4 + 6;
constexpr std::size_t MAX_CHUNKS = (65535 - SUBFIELD_LEAD) / 2;

// Deflates the stream's input with `flush` into out; returns deflate's last
// result and adds the bytes it made to `produced`.
int deflate_into(z_stream& stream, int flush, std::vector<unsigned char>& buffer, std::string& out,
                 std::size_t& produced) {
    int result;
    do {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = deflate(&stream, flush);
        const std::size_t got = buffer.size() - stream.avail_out;
        out.append(reinterpret_cast<const char*>(buffer.data()), got);
        produced += got;
    } while (result == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    return result;
}

}  // namespace

bool write_dictzip(std::string_view data, std::string& out, std::string& error) {
    const std::size_t chunks = data.empty() ? 1 : (data.size() + DICTZIP_CHUNK - 1) / DICTZIP_CHUNK;
    if (chunks > MAX_CHUNKS) {
        error = "too large for dictzip's chunk table";
        return false;
    }
    const std::size_t extra = SUBFIELD_LEAD + 2 * chunks;
    out.assign(FIXED_HEADER + 2 + extra, '\0');
    out[0] = '\x1F';
    out[1] = '\x8B';
    out[2] = 8;      // deflate
    out[3] = 0x04;   // FEXTRA
    out[8] = 2;      // slowest, best compression
    out[9] = 3;      // Unix
    put_u16le(out, FIXED_HEADER, extra);
    out[FIXED_HEADER + 2] = 'R';
    out[FIXED_HEADER + 3] = 'A';
    put_u16le(out, FIXED_HEADER + 4, extra - 4);
    put_u16le(out, FIXED_HEADER + 6, 1);
    put_u16le(out, FIXED_HEADER + 8, DICTZIP_CHUNK);
    put_u16le(out, FIXED_HEADER + 10, chunks);

    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    std::vector<unsigned char> buffer(deflateBound(&stream, DICTZIP_CHUNK) + 64);
    bool ok = true;
    for (std::size_t i = 0; i < chunks && ok; ++i) {
        const std::size_t start = i * DICTZIP_CHUNK;
        const std::size_t length = data.size() - start < DICTZIP_CHUNK ? data.size() - start : DICTZIP_CHUNK;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + start));
        stream.avail_in = static_cast<uInt>(length);
        std::size_t produced = 0;
        ok = deflate_into(stream, Z_FULL_FLUSH, buffer, out, produced) == Z_OK && produced <= 0xFFFF;
        // A chunk's compressed size must fit its 16-bit field.
        if (ok) put_u16le(out, FIXED_HEADER + 12 + 2 * i, produced);
    }
    // The closing block stands after the last chunk, outside the table: a
    // reader that inflates chunks with one stream never meets the stream's
    // end and can go on reading any chunk.
    std::size_t closing = 0;
    if (ok) {
        stream.next_in = nullptr;
        stream.avail_in = 0;
        ok = deflate_into(stream, Z_FINISH, buffer, out, closing) == Z_STREAM_END;
    }
    deflateEnd(&stream);
    if (!ok) {
        error = "zlib failed to compress a chunk";
        return false;
    }
    append_u32le(out, crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                            static_cast<uInt>(data.size())));
    append_u32le(out, static_cast<unsigned long>(data.size() & 0xFFFFFFFFu));
    return true;
}
