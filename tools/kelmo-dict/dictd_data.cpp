/*
 * Serves byte ranges of a dictionary's data from an open descriptor, inflating no more than a
 * range calls for. open() looks at the first bytes and settles the kind of file, and read() hands
 * each range to the reader for that kind, so open() has to come first. For dictzip the header's
 * table becomes a list of chunk positions, and a few inflated chunks are kept between reads. For
 * gzip one zlib stream lives as long as the object and fills a window that slides forward over the
 * inflated bytes. A range past the end is told apart from a failure, so a caller can drop one
 * article and go on.
 */
#include "kelmo-dict/dictd_data.h"

#include "kelmo-dict/host_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t PIECE_BYTES = 1 << 16;
// dictzip chunks kept inflated, at most 64 KiB each: an article read in
// offset order spans a few.
constexpr std::size_t KEPT_CHUNKS = 4;
// More than any gzip header holds before its data: the extra field (at most
// 65,535 bytes) and a file name and comment of ordinary length.
constexpr std::size_t HEADER_BYTES = 1 << 18;

// gzip's header flags.
constexpr unsigned char FHCRC = 0x02, FEXTRA = 0x04, FNAME = 0x08, FCOMMENT = 0x10;

unsigned byte_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

unsigned u16le_at(const std::string& bytes, std::size_t at)
{
    return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}

}  // namespace

DictdData::~DictdData()
{
    // zlib's state exists only once inflateInit2 has succeeded in open(), so plain and dictzip
    // files have nothing to end here.
    if (stream_open_)
        inflateEnd(&stream_);
}

bool DictdData::open(int fd, std::string& error)
{
    fd_ = fd;
    std::string head(HEADER_BYTES, '\0');
    const long long got = read_at(fd, 0, head.data(), head.size());
    if (got < 0) {
        error = std::strerror(errno);
        return false;
    }
    head.resize(static_cast<std::size_t>(got));
    // A gzip file starts with the bytes 1F 8B. Anything else, an empty or one-byte file included,
    // is served as plain data.
    if (head.size() < 2 || byte_at(head, 0) != 0x1F || byte_at(head, 1) != 0x8B) {
        kind_ = DictdDataKind::plain;
        return true;
    }
    if (parse_dictzip_header(head, error)) {
        if (!chunk_starts_.empty()) {
            kind_ = DictdDataKind::dictzip;
            return true;
        }
    } else {
        return false;
    }
    kind_ = DictdDataKind::gzip;
    // Adding 16 makes zlib expect a gzip header and trailer. The header looked at above is read
    // again by the stream, since read_at_ still stands at 0.
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
        error = "cannot start the decompressor";
        return false;
    }
    stream_open_ = true;
    return true;
}

// Finds the chunk table of a dictzip file; leaves chunk_starts_ empty for a
// plain gzip file.
bool DictdData::parse_dictzip_header(const std::string& head, std::string& error)
{
    // Set ahead for each early return below, and cleared once the header has been walked to its
    // end.
    error = "damaged gzip header";
    constexpr std::size_t FIXED = 10;
    if (head.size() < FIXED || byte_at(head, 2) != 8)  // deflate is the only method
        return false;
    const unsigned flags = byte_at(head, 3);
    std::size_t at = FIXED;
    std::size_t chunk_bytes = 0, chunk_count = 0, table_at = 0;
    if (flags & FEXTRA) {
        if (head.size() < at + 2)
            return false;
        const std::size_t extra = u16le_at(head, at);
        at += 2;
        if (head.size() < at + extra)
            return false;
        // Subfields: two id bytes, a 16-bit length, then that many bytes.
        for (std::size_t field = at; field + 4 <= at + extra;) {
            const std::size_t length = u16le_at(head, field + 2);
            if (field + 4 + length > at + extra)
                return false;
            // "RA", version 1: chunk length, chunk count, each chunk's size.
            if (head[field] == 'R' && head[field + 1] == 'A' && length >= 6 && u16le_at(head, field + 4) == 1) {
                chunk_bytes = u16le_at(head, field + 6);
                chunk_count = u16le_at(head, field + 8);
                table_at = field + 10;
                // The table needs 6 bytes and 2 more for each chunk: 3 chunks need a subfield of
                // at least 12 bytes. Without this test the loop below would read sizes from beyond
                // the subfield. A chunk size of 0 would make read_dictzip divide by zero.
                if (chunk_bytes == 0 || length < 6 + 2 * chunk_count)
                    return false;
            }
            field += 4 + length;
        }
        at += extra;
    }
    // The name comes before the comment in a gzip header, so the order of this list matters. Each
    // one is passed by finding its zero byte.
    for (const unsigned zero_ended : {unsigned{FNAME}, unsigned{FCOMMENT}}) {
        if (!(flags & zero_ended))
            continue;
        const auto end = head.find('\0', at);
        if (end == std::string::npos)
            return false;
        at = end + 1;
    }
    if (flags & FHCRC)
        at += 2;
    error.clear();
    // A real table lies after the ten fixed bytes, so 0 can only mean that no "RA" subfield was
    // found.
    if (table_at == 0)
        return true;
    chunk_bytes_ = chunk_bytes;
    // The table holds only packed sizes, so positions are running sums from the end of the header.
    // With the header ending at 100 and sizes 400 and 300, the list is 100, 500, 800. The extra
    // last position lets load_chunk take any chunk's packed size as the difference of two
    // neighbours.
    std::uint64_t start = at;
    chunk_starts_.reserve(chunk_count + 1);
    for (std::size_t i = 0; i < chunk_count; ++i) {
        chunk_starts_.push_back(start);
        start += u16le_at(head, table_at + 2 * i);
    }
    chunk_starts_.push_back(start);
    return true;
}

DictdRead DictdData::read(std::uint64_t offset, std::size_t length, std::string& out, std::string& error)
{
    out.clear();
    // Keeps offset + length from wrapping round, which the sum in read_dictzip relies on.
    if (offset > UINT64_MAX - length)
        return DictdRead::past_end;
    switch (kind_) {
    case DictdDataKind::plain:
        return read_plain(offset, length, out, error);
    case DictdDataKind::dictzip:
        return read_dictzip(offset, length, out, error);
    case DictdDataKind::gzip:
        return read_gzip(offset, length, out, error);
    }
    return DictdRead::failed;
}

DictdRead DictdData::read_plain(std::uint64_t offset, std::size_t length, std::string& out, std::string& error)
{
    out.resize(length);
    const long long got = read_at(fd_, offset, out.data(), length);
    if (got < 0) {
        error = std::strerror(errno);
        return DictdRead::failed;
    }
    // A count short of the request is taken as the end of the file within the range.
    return static_cast<std::size_t>(got) == length ? DictdRead::ok : DictdRead::past_end;
}

// Gives up the least recently used slot when the chunk is not kept. The result points into that
// slot, so it holds only until a later call refills it. The slots themselves do not move, as
// kept_chunks_ gets its size once.
const std::string* DictdData::load_chunk(std::size_t index, std::string& error)
{
    ++chunk_uses_;
    if (kept_chunks_.empty())
        kept_chunks_.resize(KEPT_CHUNKS);
    // Unfilled slots have used == 0 while real uses count from 1, so they are taken before any
    // filled slot is given up.
    KeptChunk* oldest = &kept_chunks_.front();
    for (KeptChunk& kept : kept_chunks_) {
        if (kept.index == index) {
            kept.used = chunk_uses_;
            return &kept.bytes;
        }
        if (kept.used < oldest->used)
            oldest = &kept;
    }
    KeptChunk& chunk = *oldest;
    // The slot is disowned before its bytes are overwritten. If the load fails midway, a later
    // search cannot take the half-written buffer for the old chunk.
    chunk.index = SIZE_MAX;
    error = "damaged dictzip data";
    const std::uint64_t start = chunk_starts_[index];
    const std::size_t packed_size = static_cast<std::size_t>(chunk_starts_[index + 1] - start);
    std::string packed(packed_size, '\0');
    const long long got = read_at(fd_, start, packed.data(), packed.size());
    if (got < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (static_cast<std::size_t>(got) != packed_size)
        return nullptr;
    // One byte of room past the chunk's size tells a chunk that inflates to
    // more than it may.
    chunk.bytes.resize(chunk_bytes_ + 1);
    // Chunks are raw deflate data without a header or trailer of their own, hence the negative
    // window size. Each gets a fresh stream, as it refers to nothing before it.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        error = "cannot start the decompressor";
        return nullptr;
    }
    stream.next_in = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(chunk.bytes.data());
    stream.avail_out = static_cast<uInt>(chunk.bytes.size());
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    const std::size_t made = chunk.bytes.size() - stream.avail_out;
    // A chunk in the middle ends at a flush and not at the end of the deflate stream, so Z_OK with
    // all input used counts as whole. The final chunk may give Z_STREAM_END.
    const bool whole = (status == Z_OK && stream.avail_in == 0) || status == Z_STREAM_END;
    inflateEnd(&stream);
    // Every chunk but the last is full.
    const bool last = index + 2 == chunk_starts_.size();
    if (!whole || made > chunk_bytes_ || (!last && made != chunk_bytes_))
        return nullptr;
    chunk.bytes.resize(made);
    chunk.index = index;
    chunk.used = chunk_uses_;
    error.clear();
    return &chunk.bytes;
}

DictdRead DictdData::read_dictzip(std::uint64_t offset, std::size_t length, std::string& out, std::string& error)
{
    const std::uint64_t chunks = chunk_starts_.size() - 1;
    // This bound takes each chunk as full. The last may be shorter, so the loop still has to test
    // for the end of the data.
    if (offset + length > chunks * chunk_bytes_)
        return DictdRead::past_end;
    while (out.size() < length) {
        const std::uint64_t at = offset + out.size();
        const std::size_t index = static_cast<std::size_t>(at / chunk_bytes_);
        const std::string* chunk = load_chunk(index, error);
        if (!chunk)
            return DictdRead::failed;
        // With chunks of 1,000 bytes, offset 2,500 and length 1,000, the first pass takes chunk 2
        // from byte 500 and the second takes chunk 3 from byte 0. append() stops at the chunk's
        // end by itself.
        const std::size_t from = static_cast<std::size_t>(at % chunk_bytes_);
        if (from >= chunk->size())
            return DictdRead::past_end;  // only the last chunk is short
        out.append(*chunk, from, length - out.size());
        if (out.size() < length && index + 1 == chunks)
            return DictdRead::past_end;
    }
    return DictdRead::ok;
}

bool DictdData::inflate_more(std::string& error)
{
    // The end leaves error untouched, so the caller must clear it beforehand to tell the end from
    // damage.
    if (stream_ended_)
        return false;
    if (stream_.avail_in == 0) {
        input_.resize(PIECE_BYTES);
        const long long got = read_at(fd_, read_at_, input_.data(), input_.size());
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            error = "damaged compressed data";  // cut short
            return false;
        }
        read_at_ += static_cast<std::uint64_t>(got);
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(got);
    }
    const std::size_t kept = window_.size();
    const uInt input_before = stream_.avail_in;
    // Room for a whole piece is added behind the bytes already held, then cut back to what inflate
    // really wrote.
    window_.resize(kept + PIECE_BYTES);
    stream_.next_out = reinterpret_cast<Bytef*>(window_.data() + kept);
    stream_.avail_out = PIECE_BYTES;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    window_.resize(window_.size() - stream_.avail_out);
    if (status == Z_STREAM_END) {
        // gzip allows several members one after another.
        if (stream_.avail_in == 0) {
            char probe;
            const long long more = read_at(fd_, read_at_, &probe, 1);
            if (more <= 0) {
                stream_ended_ = true;
                return true;
            }
        }
        // The reset readies zlib for the next member's header but leaves next_in and avail_in
        // alone, so input already read is not lost.
        inflateReset(&stream_);
        return true;
    }
    // A step that neither reads nor writes would never end.
    const bool moved = stream_.avail_in != input_before || window_.size() != kept;
    if ((status == Z_OK || status == Z_BUF_ERROR) && moved)
        return true;
    error = "damaged compressed data";
    return false;
}

DictdRead DictdData::read_gzip(std::uint64_t offset, std::size_t length, std::string& out, std::string& error)
{
    if (offset < window_start_) {
        error = "a gzip file is read in the order of its data";
        return DictdRead::failed;
    }
    error.clear();
    for (;;) {
        // Bytes before the range are never asked for again.
        const std::uint64_t skip = std::min<std::uint64_t>(offset - window_start_, window_.size());
        window_.erase(0, static_cast<std::size_t>(skip));
        window_start_ += skip;
        if (window_start_ == offset && window_.size() >= length)
            break;
        if (!inflate_more(error))
            return error.empty() ? DictdRead::past_end : DictdRead::failed;
    }
    // The bytes are copied and stay in the window, so another entry with the same offset can still
    // be served.
    out.assign(window_, 0, length);
    return DictdRead::ok;
}
