#include "dictionary/kdic_dictionary.h"

#include <cstring>
#include <new>
#include <utility>

#include "dictionary/headword_order.h"
#include "dictionary/kdic_decompress.h"
#include "dictionary/kdic_format.h"
#include "dictionary/kdic_kept_index.h"
#include "dictionary/kdic_parse.h"
#include "encoding/japanese_converter.h"
#include "encoding/single_byte_converter.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/message_box.h"

namespace {

constexpr std::size_t RECORD_BYTES = KDIC_MAX_COMPRESSED_RECORD;
// Normalising never shortens text, so only the first bytes of an expanded
// record can reach the page: the Western conversion writes one unit per
// byte and two NULs, so at most RESULT_PAGE_UNITS - 2 normalised bytes.
constexpr std::size_t LINES_CAPACITY = RESULT_PAGE_UNITS - 1;
constexpr std::size_t TEXT_CAPACITY = LINES_CAPACITY + 1;
constexpr std::size_t WORK_BYTES = TEXT_CAPACITY + LINES_CAPACITY;

}  // namespace

KdicDictionary::KdicDictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding,
                               DWORD share_mode)
    : Dictionary(path, index_encoding, term_encoding, share_mode)
{
}

KdicDictionary::KdicDictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding)
    : Dictionary(file, index_encoding, term_encoding)
{
}

KdicDictionary::~KdicDictionary() = default;

int KdicDictionary::open()
{
    // Not zeroed: a lookup reads only what it wrote there (the read's bytes,
    // the expansion up to its NUL), and zeroing 192 KiB would cost a
    // one-word lookup a tenth of its time.
    record_buffer = std::make_unique_for_overwrite<unsigned char[]>(RECORD_BYTES + 1);
    work_buffer = std::make_unique_for_overwrite<unsigned char[]>(WORK_BYTES);
    // Bytes the read does not fill stay zero, so an empty file fails the creator test.
    read_at(0, palm_header, PALM_HEADER_BYTES);
    if (!parse_kdic_header(palm_header, record_count)) {
        MessageBoxW(nullptr, u"This is not KDIC Format File.", u"Error", MB_ICONERROR);
        return 0;
    }
    // Without a data record the index stays empty.
    if (record_count < 2 || !find_headword_area())
        return 1;
    // A cache of this file's index brings its order and, with a table of
    // its runs, lets a lookup read only what it compares.
    attach_index_cache(palm_header, PALM_HEADER_BYTES, area_start, area_layout());
    const IndexFacts* table = kept_table();
    if (table != nullptr && table->known <= static_cast<std::uint32_t>(list_count) &&
        KdicKeptIndex::serves(headword_coding(), *table)) {
        kept = std::make_unique<KdicKeptIndex>();
        return 1;
    }
    read_whole_index();
    return 1;
}

HeadwordCoding KdicDictionary::headword_coding() const
{
    // The Western table maps each byte to the unit of the same value.
    return index_encoding == ENCODING_JAPANESE ? HeadwordCoding::shift_jis_counted : HeadwordCoding::bytes_as_units;
}

IndexLayout KdicDictionary::area_layout() const
{
    return IndexLayout{static_cast<std::size_t>(area_size), list_count, 0, headword_coding(), true};
}

bool KdicDictionary::find_headword_area()
{
    // The first two entries of the record list place the headword area; the
    // list as the file holds it bounds the records an index can name.
    unsigned char first[2 * PALM_RECORD_ENTRY_BYTES] = {};
    if (read_at(PALM_HEADER_BYTES, first, sizeof first) != sizeof first)
        return false;
    const std::uint64_t total = file_size();
    const std::uint64_t list_held =
        total > PALM_HEADER_BYTES ? (total - PALM_HEADER_BYTES) / PALM_RECORD_ENTRY_BYTES : 0;
    const std::uint64_t list_entries = list_held < record_count ? list_held : record_count;
    if (list_entries < 2)
        return false;
    // record list: only records whose entry the file holds completely
    list_count = static_cast<int>(record_count - 1);
    if (list_entries - 1 < static_cast<std::uint64_t>(list_count))
        list_count = static_cast<int>(list_entries - 1);

    area_start = kdic_headwords_start(kdic_record_offset(first, 0), record_count);
    const std::uint64_t end = kdic_record_offset(first, 1);
    area_size = end > area_start ? end - area_start : 0;
    const std::uint64_t present = total > area_start ? total - area_start : 0;
    if (area_size > present)
        area_size = present;
    return area_size != 0;
}

void KdicDictionary::load_whole_index()
{
    if (kept == nullptr)
        return;
    kept.reset();
    read_whole_index();
}

void KdicDictionary::read_whole_index()
{
    const std::size_t list_bytes = static_cast<std::size_t>(record_count) * PALM_RECORD_ENTRY_BYTES;
    auto list = std::make_unique_for_overwrite<unsigned char[]>(list_bytes);
    const DWORD listed = read_at(PALM_HEADER_BYTES, list.get(), static_cast<DWORD>(list_bytes));
    if (listed / PALM_RECORD_ENTRY_BYTES < static_cast<DWORD>(list_count) + 1) {
        // Fewer entries than the file's size promised: a read failed.
        detach_index_cache();
        list_count = listed < 2 * PALM_RECORD_ENTRY_BYTES ? 0 : static_cast<int>(listed / PALM_RECORD_ENTRY_BYTES) - 1;
    }
    if (list_count <= 0)
        return;
    std::unique_ptr<unsigned char[]> area = StoredIndex::make_buffer(area_size);
    if (area == nullptr)
        return;
    const DWORD got = read_at(area_start, area.get(), static_cast<DWORD>(area_size));
    // A short read makes another index than the cache's.
    if (got != area_size)
        detach_index_cache();
    StoredIndex::end_buffer(area.get(), got);
    // The headword area is kept as read; the index notes where each
    // record's headword starts and the record's offset.
    const unsigned char* base = area.get();
    IndexLayout layout = area_layout();
    layout.size = got;
    if (!index.adopt(std::move(area), layout))
        return;
    const int complete = for_each_kdic_headword(
        ByteCursor(base, got), list_count, [&](int i, const unsigned char* first, std::size_t length) {
            index.set_entry(i, static_cast<std::size_t>(first - base), length,
                            kdic_record_offset(list.get(), static_cast<std::size_t>(i) + 1));
        });
    // The order a cache of this file's index kept, checked before.
    index.finish(complete, kept_order());
}

bool KdicDictionary::choose_record(const WCHAR* word, std::uint32_t& start, std::uint32_t& next, bool& has_next)
{
    // The first lookup goes through the table; a reader that looks up more
    // (the window program's) reads the index whole for the next ones.
    if (looked_up)
        load_whole_index();
    looked_up = true;
    if (kept != nullptr) {
        int k = 0;
        const IndexFacts& table = *kept_table();
        const std::unique_ptr<IndexSource> area = file_source(area_start);
        const KdicKeptIndex::Outcome outcome = kept->choose(*area, headword_coding(), table, word, k);
        if (outcome == KdicKeptIndex::Outcome::chosen) {
            // Record k's offset and the next one, from the list entries
            // after record 0's.
            unsigned char entries[2 * PALM_RECORD_ENTRY_BYTES] = {};
            has_next = static_cast<std::uint32_t>(k) + 1 < table.known;
            const DWORD wanted = has_next ? sizeof entries : PALM_RECORD_ENTRY_BYTES;
            const std::uint64_t at = PALM_HEADER_BYTES + (static_cast<std::uint64_t>(k) + 1) * PALM_RECORD_ENTRY_BYTES;
            if (read_at(at, entries, wanted) == wanted) {
                start = kdic_record_offset(entries, 0);
                next = kdic_record_offset(entries, 1);
                return true;
            }
        } else if (outcome == KdicKeptIndex::Outcome::disagrees) {
            drop_kept_table();
        }
        load_whole_index();
    }
    const int count = index.entry_count();
    if (count == 0)
        return false;
    const int k = index.choose_entry(word);
    keep_settled_order();
    start = index.position(k);
    has_next = k + 1 < count;
    next = has_next ? index.position(k + 1) : 0;
    return true;
}

std::size_t KdicDictionary::normalize(unsigned char* output, std::size_t capacity, const unsigned char* input)
{
    if (capacity == 0)
        return 0;
    static const unsigned char entry_end[] = {'\r', '\n', '\r', '\n'};
    const std::size_t limit = capacity - 1;
    std::size_t written = 0;
    std::size_t read = 0;
    for (;;) {
        // A run of bytes that stay as they are ends at LF, TAB, a backslash
        // or the NUL.
        const std::size_t run = read + std::strcspn(reinterpret_cast<const char*>(input + read), "\n\t\\");
        if (run - read > limit - written) {
            std::memcpy(output + written, input + read, limit - written);
            written = limit;
            break;
        }
        std::memcpy(output + written, input + read, run - read);
        written += run - read;
        read = run;
        if (input[read] == 0)
            break;
        const unsigned char* piece = input + read;
        std::size_t piece_length = 1;
        std::size_t consumed = 1;
        if (input[read] == '\n') {
            piece = entry_end;
            piece_length = 4;
        } else if (input[read] == '\t') {
            piece = entry_end;
            piece_length = 2;
        } else if (input[read + 1] == 'n') {  // a backslash
            piece = entry_end;
            piece_length = 2;
            consumed = 2;
        }
        if (piece_length > limit - written)
            break;
        std::memcpy(output + written, piece, piece_length);
        written += piece_length;
        read += consumed;
    }
    output[written] = 0;
    return written;
}

void KdicDictionary::lookup(WCHAR* page, const WCHAR* word)
{
    std::uint32_t start = 0;
    std::uint32_t next = 0;
    bool has_next = false;
    if (!choose_record(word, start, next, has_next)) {
        page[0] = 0;
        return;
    }
    unsigned char* text = work_buffer.get();
    unsigned char* lines = text + TEXT_CAPACITY;
    // A record mostly ends where the next begins, and reading only its bytes
    // is far cheaper than the full read. Where its stream runs on past them
    // (or they do not all arrive), the full read below expands it as ever.
    bool expanded = false;
    if (has_next && next > start && next - start < RECORD_BYTES) {
        const DWORD size = next - start;
        const DWORD got = read_at(start, record_buffer.get(), size);
        expanded = got == size && decompress_bounded(text, TEXT_CAPACITY, record_buffer.get(), got).status !=
                                      DecompressStatus::input_ended;
    }
    if (!expanded) {
        // Near the end of the file the read simply delivers less.
        const DWORD got = read_at(start, record_buffer.get(), RECORD_BYTES);
        record_buffer[got] = 0;
        decompress_bounded(text, TEXT_CAPACITY, record_buffer.get(), got + 1);
    }
    const std::size_t length = normalize(lines, LINES_CAPACITY, text);
    // Only Shift-JIS has its own conversion; every other code reads as
    // Western, as the index side does.
    if (term_encoding == ENCODING_JAPANESE)
        JapaneseConverter().decode(page, lines, static_cast<int>(length));
    else
        SingleByteConverter().decode(page, lines, static_cast<int>(length));
}
