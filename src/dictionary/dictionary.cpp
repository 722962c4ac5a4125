#include "dictionary/dictionary.h"

#include <cstring>
#include <new>
#include <utility>

#include "dictionary/headword_order.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/numbered_index_walk.h"
#include "dictionary/pdic_dictionary.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "encoding/text_encoders.h"
#include "platform/base/byte_cursor.h"
#include "platform/base/file_api.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "settings/settings_record.h"

Dictionary::Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode)
    : index_encoding(index_encoding), term_encoding(term_encoding)
{
    // Without write sharing no other program may change the file under the index.
    file = CreateFileW(path, GENERIC_READ, share_mode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        MessageBoxW(nullptr, u"There is no dictionary file", u"Error", MB_ICONERROR);
}

Dictionary::~Dictionary()
{
    release_index();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

namespace {

// An unread index arrives in reads as large as what has arrived so far,
// within these bounds: a word near the start reads little, a whole index
// takes few reads.
constexpr std::size_t FIRST_INDEX_READ = 4096;
constexpr std::size_t LARGEST_INDEX_READ = 262144;

}  // namespace

int Dictionary::entry_count() const
{
    walk_all();
    return index_count;
}

IndexEntry Dictionary::entry(int i) const
{
    WCHAR* room = has_entry(i) ? decode_room() : nullptr;
    if (room == nullptr)
        return IndexEntry{};
    decode_headword(i, room);
    return IndexEntry{position(i), std::u16string(room)};
}

std::uint32_t Dictionary::position(int i) const
{
    if (positions != nullptr)
        return positions[static_cast<std::size_t>(i)];
    const unsigned char* headword = stored_headword(i);
    return position_width == 2 ? load_u16le(headword - 2) : load_u32le(headword - 4);
}

int Dictionary::choose_entry(const WCHAR* word) const
{
    if (!has_entry(0))
        return 0;
    int i = 0;
    const auto* encoded = reinterpret_cast<const unsigned char*>(word_bytes.c_str());
    switch (rule) {
    case Rule::widened_bytes: {
        auto greater = [&](const unsigned char* headword) { return compare_widened(headword, word) > 0; };
        if (!settled) {
            i = scan_checking(greater);
            if (i >= 0)
                break;
        }
        i = first_greater(bytes_sorted, index_count, [&](int k) { return greater(stored_headword(k)); });
        break;
    }
    case Rule::shift_jis_bytes:
        // A unit without a code keeps the scan over the decoded headwords,
        // which are out of order here.
        if (!encode_search_shift_jis(std::u16string_view(word), word_bytes))
            return choose_decoded(word, false);
        encoded = reinterpret_cast<const unsigned char*>(word_bytes.c_str());
        i = first_greater(true, index_count, [&](int k) { return compare_stored(stored_headword(k), encoded) > 0; });
        break;
    case Rule::bocu1_bytes: {
        // A word with a surrogate compares by code unit, not code point; the
        // decoded headwords are in order all the same, once all are checked.
        if (!encode_bocu1(std::u16string_view(word), word_bytes)) {
            if (!settled)
                scan_checking([](const unsigned char*) { return false; });
            return rule == Rule::bocu1_bytes ? choose_decoded(word, true) : choose_entry(word);
        }
        encoded = reinterpret_cast<const unsigned char*>(word_bytes.c_str());
        // Most headwords differ from the word in their first byte.
        auto greater = [&](const unsigned char* headword) {
            return headword[0] != encoded[0] ? headword[0] > encoded[0] : compare_stored(headword, encoded) > 0;
        };
        if (!settled) {
            i = scan_checking(greater);
            // Out of order somewhere up to the word: the index is searched
            // by its decoded headwords from now on.
            if (i < 0)
                return choose_entry(word);
            break;
        }
        i = first_greater(true, index_count, [&](int k) { return greater(stored_headword(k)); });
        break;
    }
    case Rule::decoded: return choose_decoded(word, decoded_in_order);
    }
    return i > 0 ? i - 1 : 0;
}

template <typename Greater>
int Dictionary::scan_checking(Greater greater) const
{
    // On entries in order the first greater one is where the scan stops,
    // whatever lies beyond.
    const int i = first_greater(true, checked, [&](int k) { return greater(stored_headword(k)); });
    if (i < checked)
        return i;
    const bool bocu1 = coding == HeadwordCoding::bocu1;
    // Entry k against the one before it, then the word against it; the
    // scan goes on while both pass. Settling walks the index, so it waits
    // until the walk has stopped.
    int found = -1;
    int fault = -1;
    int at = checked;
    HeadwordHead previous = load_head(stored_headword(at > 0 ? at - 1 : 0));
    auto step = [&](int k, const HeadwordHead& head) {
        // Vector loads stay among the bytes that arrived and the zeros after.
        const unsigned char* end = stored.get() + loaded + INDEX_PADDING;
        if ((k > 0 && !stored_not_greater(previous, head)) || (bocu1 && !is_plain_bocu1(head, end))) {
            fault = k;
            return false;
        }
        checked = k + 1;
        if (greater(head.bytes)) {
            found = k;
            return false;
        }
        previous = head;
        return true;
    };
    auto stopped = [&] {
        if (fault < 0)
            return found;
        settle(fault);
        return -1;
    };
    // First the entries already set, then the rest as they are walked.
    if (at < index_count) {
        HeadwordHead head = load_head(stored_headword(at));
        while (step(at, head) && ++at < index_count)
            head = load_head(next_headword(head));
        if (found >= 0 || fault >= 0)
            return stopped();
    }
    if (!complete && walk_on(step))
        return stopped();
    // Every entry is in order and none is greater.
    settle(checked);
    return checked;
}

void Dictionary::settle(int from) const
{
    walk_all();
    const unsigned char* end = stored.get() + loaded + INDEX_PADDING;
    // Past the first entry out of byte order nothing more is learnt.
    if (from < index_count) {
        HeadwordHead previous = load_head(stored_headword(from > 0 ? from - 1 : 0));
        HeadwordHead head = load_head(stored_headword(from));
        for (int i = from; bytes_sorted;) {
            if (i > 0)
                bytes_sorted = stored_not_greater(previous, head);
            if (coding == HeadwordCoding::bocu1 && all_plain && bytes_sorted)
                all_plain = is_plain_bocu1(head, end);
            if (++i == index_count)
                break;
            previous = head;
            head = load_head(next_headword(head));
        }
    }
    checked = index_count;
    settled = true;
    switch (coding) {
    case HeadwordCoding::bytes_as_units: rule = Rule::widened_bytes; return;
    case HeadwordCoding::shift_jis_widened:
    case HeadwordCoding::shift_jis_counted:
        // Sorted by its bytes but not once decoded: the file was sorted by
        // what it stores, and only byte order reaches all of its blocks.
        decoded_in_order = decoded_sorted();
        rule = bytes_sorted && !decoded_in_order ? Rule::shift_jis_bytes : Rule::decoded;
        return;
    case HeadwordCoding::bocu1:
        if (bytes_sorted && all_plain) {
            // Byte order is code-point order, which is code-unit order
            // without surrogates: the decoded headwords are in order too.
            rule = Rule::bocu1_bytes;
            decoded_in_order = true;
            return;
        }
        decoded_in_order = decoded_sorted();
        rule = Rule::decoded;
        return;
    }
}

template <typename Greater>
int Dictionary::first_greater(bool sorted, int count, Greater greater) const
{
    // On a sorted index "greater than the word" holds from one entry on, so
    // the first greater entry is where the linear scan stops.
    if (sorted) {
        // First the run whose first entry (which the table points at) is
        // greater, then the entries of the run before it in turn. On any
        // index the entry found is greater and the one before it is not.
        constexpr int RUN = EntryOffsets::RUN;
        int low = 0;
        int high = (count + RUN - 1) / RUN;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (greater(middle * RUN))
                high = middle;
            else
                low = middle + 1;
        }
        if (low == 0)
            return 0;
        int i = (low - 1) * RUN + 1;
        const int stop = low * RUN < count ? low * RUN : count;
        while (i < stop && !greater(i))
            ++i;
        return i;
    }
    int i = 0;
    while (i < count && !greater(i))
        ++i;
    return i;
}

int Dictionary::choose_decoded(const WCHAR* word, bool sorted) const
{
    int i = 0;
    if (!sorted && !cache_tried)
        build_decoded_cache();
    if (!sorted && cache_units != nullptr) {
        i = first_greater(false, index_count,
                          [&](int k) { return wide_compare(cache_units.get() + cache_offsets[k], word) > 0; });
    } else {
        i = first_greater(sorted, index_count, [&](int k) { return compare_decoded(stored_headword(k), word) > 0; });
    }
    return i > 0 ? i - 1 : 0;
}

int Dictionary::compare_decoded(const unsigned char* bytes, const WCHAR* word) const
{
    WCHAR* room = decode_room();
    if (room == nullptr)
        return 1;
    decode_stored(bytes, room);
    return wide_compare(room, word);
}

WCHAR* Dictionary::decode_room() const
{
    const std::size_t needed = 2 * (longest_headword + 2);
    if (decode_capacity < needed) {
        decode_buffer.reset(new (std::nothrow) WCHAR[needed]);
        decode_capacity = decode_buffer != nullptr ? needed : 0;
    }
    return decode_buffer.get();
}

void Dictionary::decode_stored(const unsigned char* bytes, WCHAR* out) const
{
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
    switch (coding) {
    case HeadwordCoding::bytes_as_units:
    case HeadwordCoding::shift_jis_widened:
        for (std::size_t j = 0; j < length; ++j)
            out[j] = bytes[j];
        out[length] = 0;
        if (coding == HeadwordCoding::shift_jis_widened)
            JapaneseConverter().decode_in_place(out, length + 1);
        break;
    case HeadwordCoding::shift_jis_counted: JapaneseConverter().decode(out, bytes, static_cast<int>(length)); break;
    case HeadwordCoding::bocu1: Bocu1Decoder().decode(out, bytes); break;
    }
}

bool Dictionary::decoded_sorted() const
{
    WCHAR* previous = decode_room();
    if (previous == nullptr)
        return false;
    WCHAR* next = previous + longest_headword + 2;
    decode_headword(0, previous);
    for (int i = 1; i < index_count; ++i) {
        decode_headword(i, next);
        if (wide_compare(previous, next) > 0)
            return false;
        std::swap(previous, next);
    }
    return true;
}

void Dictionary::build_decoded_cache() const
{
    cache_tried = true;
    cache_offsets.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(index_count)]);
    std::size_t units = 0;
    for (int i = 0; cache_offsets != nullptr && i < index_count; ++i) {
        // Offsets past 32 bits are never used: the cache is then dropped.
        cache_offsets[i] = static_cast<std::uint32_t>(units);
        units += std::strlen(reinterpret_cast<const char*>(stored_headword(i))) + 2;
    }
    if (cache_offsets != nullptr && units <= 0xFFFFFFFFu)
        cache_units.reset(new (std::nothrow) WCHAR[units]);
    if (cache_units == nullptr) {
        // Without it each scan decodes as it goes.
        cache_offsets.reset();
        return;
    }
    for (int i = 0; i < index_count; ++i)
        decode_headword(i, cache_units.get() + cache_offsets[i]);
}

std::unique_ptr<unsigned char[]> Dictionary::make_index_buffer(std::size_t size)
{
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size + INDEX_PADDING]);
}

bool Dictionary::adopt_index(std::unique_ptr<unsigned char[]> bytes, std::size_t size, int capacity, int width,
                             HeadwordCoding headword_coding, bool paired)
{
    release_index();
    coding = headword_coding;
    if (capacity <= 0 || bytes == nullptr)
        return false;
    if (!offsets.allocate(capacity))
        return false;
    if (width == 0) {
        positions.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(capacity)]);
        if (positions == nullptr) {
            release_index();
            return false;
        }
    }
    stored = std::move(bytes);
    stored_size = size;
    loaded = size;
    position_width = width;
    paired_strings = paired;
    // Until an entry is found out of order (or, for BOCU-1, not as an
    // encoder writes it).
    rule = coding == HeadwordCoding::bocu1 ? Rule::bocu1_bytes : Rule::widened_bytes;
    return true;
}

bool Dictionary::adopt_unread_index(std::uint64_t offset, std::size_t size, int capacity, int width,
                                    HeadwordCoding headword_coding)
{
    if (!adopt_index(make_index_buffer(size), size, capacity, width, headword_coding))
        return false;
    stored_offset = offset;
    loaded = 0;
    end_index_buffer(stored.get(), 0);
    complete = false;
    return true;
}

std::size_t Dictionary::next_index_read(std::size_t arrived, std::size_t size, std::size_t room)
{
    std::size_t count = arrived < FIRST_INDEX_READ ? FIRST_INDEX_READ : arrived;
    if (count > room)
        count = room;
    return count < size - arrived ? count : size - arrived;
}

std::size_t Dictionary::read_index_piece(std::size_t from, std::size_t count, unsigned char* into,
                                         std::size_t& size) const
{
    const DWORD got = read_at(stored_offset + from, into, static_cast<DWORD>(count));
    // Short of what the header promised: the index ends where the file does.
    if (got < count)
        size = from + got;
    // Vector loads at the last headwords that arrived see zeros past them.
    end_index_buffer(into, got);
    return got;
}

void Dictionary::walk_index_to(int wanted) const
{
    if (!complete && index_count < wanted)
        walk_on([&](int i, const HeadwordHead&) { return i + 1 < wanted; });
}

template <typename Visit>
bool Dictionary::walk_on(Visit visit) const
{
    const auto width = static_cast<std::size_t>(position_width);
    for (;;) {
        IndexWalkPoint point{walk_at, index_count};
        const WalkStop stop =
            walk_numbered_index(ArrivedIndex{stored.get(), 0, loaded, stored_size, width}, point,
                                [&](int i, const HeadwordHead& head, std::size_t offset, std::size_t length) {
                                    set_entry(i, offset, length);
                                    return visit(i, head);
                                });
        walk_at = point.at;
        index_count = point.count;
        if (stop == WalkStop::visitor)
            return true;
        if (stop == WalkStop::index_end) {
            complete = true;
            return false;
        }
        loaded += read_index_piece(loaded, next_index_read(loaded, stored_size, LARGEST_INDEX_READ),
                                   stored.get() + loaded, stored_size);
    }
}

void Dictionary::finish_index(int count)
{
    index_count = stored != nullptr ? count : 0;
    complete = true;
    settle_japanese_order();
}

void Dictionary::settle_japanese_order() const
{
    if ((coding == HeadwordCoding::shift_jis_widened || coding == HeadwordCoding::shift_jis_counted) &&
        entry_count() > 0)
        settle(0);
}

void Dictionary::release_index()
{
    stored.reset();
    stored_size = 0;
    stored_offset = 0;
    loaded = 0;
    complete = true;
    walk_at = 0;
    offsets.release();
    positions.reset();
    position_width = 0;
    paired_strings = false;
    found_entry = -1;
    found_headword = nullptr;
    index_count = 0;
    longest_headword = 0;
    checked = 0;
    settled = false;
    bytes_sorted = true;
    all_plain = true;
    decoded_in_order = false;
    rule = Rule::widened_bytes;
    decode_buffer.reset();
    decode_capacity = 0;
    cache_units.reset();
    cache_offsets.reset();
    cache_tried = false;
}

DWORD Dictionary::read_at(std::uint64_t offset, void* buffer, DWORD count) const
{
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return 0;
    DWORD got = 0;
    ReadFile(file, buffer, count, &got, nullptr);  // a failed read reports what arrived
    return got;
}

std::uint64_t Dictionary::file_size()
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE)
        return 0;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, const WCHAR* path, std::int32_t index_encoding,
                                            std::int32_t term_encoding, DWORD share_mode)
{
    switch (type) {
    case DICTIONARY_PDIC: return std::make_unique<PdicDictionary>(path, index_encoding, term_encoding, share_mode);
    case DICTIONARY_KDIC: return std::make_unique<KdicDictionary>(path, index_encoding, term_encoding, share_mode);
    default: return nullptr;
    }
}

std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot)
{
    // The slot comes from a file: make sure its path ends within the field.
    WCHAR path[SLOT_PATH_UNITS];
    std::memcpy(path, slot.path, sizeof path);
    path[SLOT_PATH_UNITS - 1] = 0;
    if (path[0] == 0)
        return nullptr;
    return make_dictionary(slot.type, path, slot.index_encoding, slot.term_encoding);
}
