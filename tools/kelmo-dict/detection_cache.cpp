/*
 * Stores the result of an encoding detection in a small cache file and returns it while the
 * dictionary is still the same file. save_detection takes the file's identity and writes one
 * fixed-size record; load_detection takes the identity afresh and accepts the record only if the
 * two agree. Any doubt, such as a wrong size, checksum or version, counts as no cache, so the
 * caller has to detect again.
 */
#include "kelmo-dict/detection_cache.h"

#include <cstring>

#include "dictionary/index_cache_store.h"
#include "dictionary/writer_support.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/byte_order.h"
#include "platform/base/file_api.h"

namespace {

constexpr char MAGIC[8] = {'K', 'e', 'l', 'm', 'o', 'E', 'n', 'c'};
constexpr std::uint32_t FORMAT_VERSION = 1;
// Magic, version, identity, kind, generation, two encodings and checksum: 31 bytes besides the
// identity. It must change together with encode_detection and parse_detection.
constexpr std::size_t RECORD_BYTES = 8 + 4 + STORED_IDENTITY_BYTES + 1 + 2 + 4 + 4 + 8;

// The whole file stands for the index area in the identity: its first and
// last pages are hashed.
bool identity_of(HANDLE file, const unsigned char* header, std::size_t header_size, FileIdentity& identity,
                 std::int64_t& taken_ns)
{
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The size arrives in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    const std::uint64_t size = (static_cast<std::uint64_t>(high) << 32) | low;
    if (low == INVALID_FILE_SIZE || size == 0)
        return false;
    return take_file_identity(file, header, header_size, CachedIndexLayout{0, size, 0, 0}, identity, taken_ns);
}

}  // namespace

// Writes the fields in the order parse_detection reads them. The reasons are not stored.
std::string encode_detection(const FileIdentity& identity, std::int64_t taken_ns, const DetectedCodings& found)
{
    std::string out(MAGIC, sizeof MAGIC);
    append_u32le(out, FORMAT_VERSION);
    append_identity(out, identity, taken_ns);
    out.push_back(static_cast<char>(found.kind));
    append_u16le(out, static_cast<std::uint16_t>(found.generation));
    append_u32le(out, static_cast<std::uint32_t>(found.index_encoding));
    append_u32le(out, static_cast<std::uint32_t>(found.term_encoding));
    // The checksum covers every byte before it, so it has to be appended last.
    append_u64le(out, hash_bytes(reinterpret_cast<const unsigned char*>(out.data()), out.size()));
    return out;
}

// The outputs are written only after all checks have passed, so a refused record leaves them as
// they were.
bool parse_detection(const std::string& bytes, FileIdentity& identity, std::int64_t& taken_ns,
                     DetectedCodings& found)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // magic, checksum: a whole record of ours, as it was written
    if (bytes.size() != RECORD_BYTES || std::memcmp(data, MAGIC, sizeof MAGIC) != 0 ||
        load_u64le(data + RECORD_BYTES - 8) != hash_bytes(data, RECORD_BYTES - 8))
        return false;
    // Spans what lies between the magic and the checksum. The size test above guarantees that
    // every field is there.
    ByteCursor cursor(data + sizeof MAGIC, RECORD_BYTES - sizeof MAGIC - 8);
    std::uint32_t version = 0;
    std::uint8_t kind = 0;
    std::uint16_t generation = 0;
    std::uint32_t index_encoding = 0;
    std::uint32_t term_encoding = 0;
    cursor.consume_u32le(version);
    FileIdentity stored;
    std::int64_t stored_taken_ns = 0;
    load_identity(cursor.here(), stored, stored_taken_ns);
    // load_identity reads from a plain pointer and does not move the cursor.
    cursor.skip(STORED_IDENTITY_BYTES);
    cursor.consume_u8(kind);
    cursor.consume_u16le(generation);
    cursor.consume_u32le(index_encoding);
    cursor.consume_u32le(term_encoding);
    // only what a detection can tell: a PDIC or KDIC file, its encodings
    if (version != FORMAT_VERSION || (kind != static_cast<std::uint8_t>(FileKind::pdic) &&
                                      kind != static_cast<std::uint8_t>(FileKind::kdic)))
        return false;
    // The values are unsigned here, so a negative encoding would appear as a huge number and be
    // refused too.
    if (index_encoding > ENCODING_UNICODE || term_encoding > ENCODING_UNICODE)
        return false;
    identity = stored;
    taken_ns = stored_taken_ns;
    found = DetectedCodings{};
    found.kind = static_cast<FileKind>(kind);
    found.generation = generation;
    found.known = true;
    found.index_encoding = static_cast<std::int32_t>(index_encoding);
    found.term_encoding = static_cast<std::int32_t>(term_encoding);
    return true;
}

// Use found only when this returns true: a readable record for another identity has already been
// copied into it by then.
bool load_detection(HANDLE file, const unsigned char* header, std::size_t header_size, DetectedCodings& found)
{
    FileIdentity identity;
    std::int64_t taken_ns = 0;
    if (!index_cache_enabled() || !identity_of(file, header, header_size, identity, taken_ns))
        return false;
    const std::string path = cache_file_path(file, ".coding");
    std::string bytes;
    FileIdentity kept;
    std::int64_t kept_taken = 0;
    return !path.empty() && read_cache_file(path, bytes) && parse_detection(bytes, kept, kept_taken, found) &&
           kept == identity && is_past_margin(kept, kept_taken);
}

void save_detection(HANDLE file, const unsigned char* header, std::size_t header_size, const DetectedCodings& found)
{
    FileIdentity identity;
    std::int64_t taken_ns = 0;
    // An unknown result is not stored, which lets parse_detection set known to true.
    if (!found.known || !index_cache_enabled() || !identity_of(file, header, header_size, identity, taken_ns) ||
        !is_past_margin(identity, taken_ns))
        return;
    const std::string path = cache_file_path(file, ".coding");
    if (!path.empty())
        write_cache_file(path, encode_detection(identity, taken_ns, found));
}
