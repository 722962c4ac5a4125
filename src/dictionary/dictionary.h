// The reader interface through which the program uses a dictionary file.
//
// A reader is made for one registered dictionary: the constructor opens the
// file (showing "There is no dictionary file" when it cannot), `open` checks
// the format and sets up the index of first headwords, and each `lookup`
// writes every entry of the one block or record that should hold the word
// into the caller's page as a NUL-terminated ResultPage. A PDIC index is
// read from the file and walked only as far as lookups reach it, so a
// lookup near the start of a large index reads little of it.
//
// Guarantees, whatever the file holds: `lookup` never writes past the page's
// RESULT_PAGE_UNITS units and always leaves a NUL-terminated text there;
// nothing is read outside the reader's buffers; no loop runs without end.
// A corrupt block or record reads as an empty or shortened page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "dictionary/entry_offsets.h"
#include "dictionary/headword_order.h"
#include "dictionary/numbered_index_walk.h"

#include "platform/base/windows_types.h"

// Units in the page buffer every lookup writes into, NUL included.
inline constexpr int RESULT_PAGE_UNITS = 65536;

// Encoding codes of a dictionary slot.
enum Encoding : std::int32_t { ENCODING_WESTERN = 0, ENCODING_JAPANESE = 1, ENCODING_UNICODE = 2 };
// DictionaryType codes of a dictionary slot.
enum DictionaryType : std::int32_t { DICTIONARY_PDIC = 0, DICTIONARY_KDIC = 1 };

// One index entry as callers see it: the block or record and its first
// headword, decoded.
struct IndexEntry {
    std::uint32_t position = 0;  // PDIC: data block number; KDIC: record offset
    std::u16string headword;
};

// How stored index headwords become UTF-16.
enum class HeadwordCoding {
    bytes_as_units,     // Western: each byte is its code unit
    shift_jis_widened,  // PDIC 4 Japanese: widened, then decoded in place
    shift_jis_counted,  // KDIC Japanese: decoded from the counted bytes
    bocu1,              // PDIC 5
};

class Dictionary {
public:
    virtual ~Dictionary();
    // 1 when the file was recognised and its index built; 0 after the reader
    // has shown its own message.
    virtual int open() = 0;
    // page holds RESULT_PAGE_UNITS units; word is NUL-terminated.
    virtual void lookup(WCHAR* page, const WCHAR* word) = 0;

    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Walks the whole index first.
    int entry_count() const;
    // Entry i, 0 <= i < entry_count(), its headword decoded.
    IndexEntry entry(int i) const;

    // The block choice: the entry before the first one, in index order, whose
    // headword is greater than the word (code-unit order), or 0. A Japanese
    // index stored in byte order but not in decoded order compares the
    // word's Shift-JIS bytes with the stored bytes instead. Stored bytes are
    // compared directly wherever their order is the decoded order, and a
    // sorted index is bisected; the result is always that of the linear
    // scan. The order of a Western or BOCU-1 index is checked as lookups
    // need it: a bisection stands once every entry up to the one it found is
    // known to be in order, and the first entry found out of order settles
    // the comparison for the whole index.
    int choose_entry(const WCHAR* word) const;
    // The position of the entry choose_entry gives; false for an empty
    // index. The first lookup of an unread Western or BOCU-1 index scans it
    // through a small window from the start and keeps nothing of it, so a
    // single lookup costs one pass over the bytes before its word; later
    // lookups read the index into the kept buffer as choose_entry does.
    bool choose_position(const WCHAR* word, std::uint32_t& position) const;
    // For a caller that will look up more than one word: the first lookup
    // then reads the index into the kept buffer at once, as later ones do.
    void expect_several_lookups() { looked_up = true; }

protected:
    // The program's readers hold their file with share mode 0; read-only
    // tools pass FILE_SHARE_READ so that any number read it together.
    Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode = 0);

    // A buffer for `size` bytes of stored index and the INDEX_PADDING bytes
    // after them, or nullptr when memory ran out.
    static std::unique_ptr<unsigned char[]> make_index_buffer(std::size_t size);
    // Zeroes the padding after the `size` bytes that arrived.
    static void end_index_buffer(unsigned char* bytes, std::size_t size)
    {
        std::memset(bytes + size, 0, INDEX_PADDING);
    }
    // An index of numbered headwords, `size` bytes at `offset` in the file,
    // read and walked as lookups reach it. Each entry is its little-endian
    // number of `position_width` bytes (2 or 4), then its headword and a
    // zero byte; the index ends after an entry followed by four zero bytes,
    // or where its bytes end. Arguments and result as for adopt_index.
    bool adopt_unread_index(std::uint64_t offset, std::size_t size, int capacity, int position_width,
                            HeadwordCoding coding);
    // True when entry i exists, walking the index up to it.
    bool has_entry(int i) const
    {
        if (i >= index_count && !complete)
            walk_index_to(i + 1);
        return i < index_count;
    }
    // A Japanese index is searched in the order its whole index settles:
    // walks it and checks it once its entries are set.
    void settle_japanese_order() const;

    // Keeps `bytes` (`size` of them, from make_index_buffer and ended by
    // end_index_buffer) as the stored index, whose headwords are in
    // `coding`, and makes room for up to `capacity` entries. With
    // position_width 2 or 4, each entry's position is the little-endian
    // number just before its headword; with 0 it is given to set_entry.
    // `paired`: each headword is followed by a second string, which is
    // skipped. False when memory ran out: the bytes are then gone and the
    // index is empty.
    bool adopt_index(std::unique_ptr<unsigned char[]> bytes, std::size_t size, int capacity, int position_width,
                     HeadwordCoding coding, bool paired = false);
    // Entry i, set in ascending order from 0: its headword starts at
    // `offset` in the stored bytes and has `length` bytes before a zero
    // byte within them, and the next entry's headword follows as the layout
    // given to adopt_index says.
    void set_entry(int i, std::size_t offset, std::size_t length, std::uint32_t position = 0) const;
    // Called once every entry of an adopted index is set, with the number
    // set: settles how words are compared with the index.
    void finish_index(int count);
    // Frees the index and everything made for the block choice.
    void release_index();

    // Positioned read: bytes that arrived (0 when the seek fails).
    DWORD read_at(std::uint64_t offset, void* buffer, DWORD count) const;
    // Size of the file, 0 when unknown.
    std::uint64_t file_size();

    std::uint32_t position(int i) const;

    HANDLE file;
    std::int32_t index_encoding;
    std::int32_t term_encoding;
    // Entries set so far; all of them once `complete`.
    mutable int index_count = 0;

private:
    // How choose_entry compares, settled by finish_index.
    enum class Rule {
        widened_bytes,    // the stored bytes are the units
        shift_jis_bytes,  // the word's Shift-JIS bytes with the stored bytes
        bocu1_bytes,      // the word's BOCU-1 bytes with the stored bytes
        decoded,          // decoded headwords with the word
    };

    const unsigned char* stored_headword(int i) const;
    // The headword of the entry after the one whose headword is at `p`.
    const unsigned char* next_headword(const unsigned char* p) const;
    const unsigned char* next_headword(const HeadwordHead& head) const
    {
        if (head.zeros != 0 && !paired_strings)
            return head.bytes + short_length(head) + 1 + position_width;
        return next_headword(head.bytes);
    }
    // Decodes stored headword bytes, or headword i, into `out`
    // (longest_headword + 2 units).
    void decode_stored(const unsigned char* bytes, WCHAR* out) const;
    void decode_headword(int i, WCHAR* out) const { decode_stored(stored_headword(i), out); }
    // Room for two decoded headwords of the entries set so far, or nullptr
    // when memory ran out.
    WCHAR* decode_room() const;
    // Sets the entries of an unread index from index_count on, until at
    // least `wanted` are set or the index ends.
    void walk_index_to(int wanted) const;
    void walk_all() const
    {
        if (!complete)
            walk_index_to(std::numeric_limits<int>::max());
    }
    // Walks on from the last entry set, reading the index as it goes and
    // calling `visit(i, head)` for each entry set: true when the visitor
    // stopped it, false at the end of the index.
    template <typename Visit>
    bool walk_on(Visit visit) const;
    // The next read of an unread index: as much as has arrived so far, at
    // least a first piece's worth, at most `room` and what `size` leaves.
    static std::size_t next_index_read(std::size_t arrived, std::size_t size, std::size_t room);
    // Reads `count` index bytes from `from` into `into`, with zeros after
    // what arrived; a short read ends the index where the bytes end (`size`
    // shrinks to them). Returns the bytes that arrived.
    std::size_t read_index_piece(std::size_t from, std::size_t count, unsigned char* into, std::size_t& size) const;
    // Stored headword bytes decoded, against the word (1 when memory ran out).
    int compare_decoded(const unsigned char* bytes, const WCHAR* word) const;
    // The first of entries [0, count) whose headword is greater, found by
    // `greater(i)`, or count: bisecting when `sorted`, else scanning from the
    // start.
    template <typename Greater>
    int first_greater(bool sorted, int count, Greater greater) const;
    // The linear scan while the order is being learnt, `greater` taking a
    // stored headword: entries known in order are bisected, later ones are
    // checked as the scan reaches them. -1 when one is out of order: the
    // rule is then settled for the whole index.
    template <typename Greater>
    int scan_checking(Greater greater) const;
    // The first lookup's scan, `greater` taking a stored headword: 1 with
    // the chosen entry's position, 0 for an empty index, -1 when memory ran
    // out.
    template <typename Greater>
    int scan_window(Greater greater, std::uint32_t& position) const;
    int choose_decoded(const WCHAR* word, bool sorted) const;
    bool decoded_sorted() const;
    // Every headword decoded once, for linear scans of an index that is in no
    // usable order; built at the first such scan.
    void build_decoded_cache() const;
    // Walks the whole index, finishes the order checks from entry `from` on
    // and settles the rule.
    void settle(int from) const;

    std::unique_ptr<unsigned char[]> stored;
    mutable std::size_t stored_size = 0;
    // An unread index: where it starts in the file, how much has arrived,
    // and whether every entry is set.
    std::uint64_t stored_offset = 0;
    mutable std::size_t loaded = 0;
    mutable bool complete = true;
    mutable std::size_t walk_at = 0;  // where the next entry's number starts
    mutable bool looked_up = false;   // choose_position has been called
    mutable EntryOffsets offsets;
    std::unique_ptr<std::uint32_t[]> positions;  // when not stored before the headwords
    int position_width = 0;
    bool paired_strings = false;
    // The last headword found, so that entries in turn are one step apart.
    mutable int found_entry = -1;
    mutable const unsigned char* found_headword = nullptr;
    HeadwordCoding coding = HeadwordCoding::bytes_as_units;
    mutable std::size_t longest_headword = 0;
    mutable std::unique_ptr<WCHAR[]> decode_buffer;
    mutable std::size_t decode_capacity = 0;
    // What the order checks found, and the rule they lead to. Until
    // `settled`, entries [0, checked) are known in order and every flag
    // holds so far.
    mutable Rule rule = Rule::widened_bytes;
    mutable int checked = 0;
    mutable bool settled = false;
    mutable bool bytes_sorted = true;
    mutable bool all_plain = true;  // every BOCU-1 headword as an encoder writes it
    mutable bool decoded_in_order = false;
    // The word in the file's encoding, reused from lookup to lookup.
    mutable std::string word_bytes;
    mutable std::unique_ptr<WCHAR[]> cache_units;
    mutable std::unique_ptr<std::uint32_t[]> cache_offsets;
    mutable bool cache_tried = false;
};

// Called once an entry, so kept where the readers can inline it.
inline void Dictionary::set_entry(int i, std::size_t offset, std::size_t length, std::uint32_t at) const
{
    if (i % EntryOffsets::RUN == 0)
        offsets.set(i / EntryOffsets::RUN, static_cast<std::uint32_t>(offset));
    if (positions != nullptr)
        positions[static_cast<std::size_t>(i)] = at;
    if (length > longest_headword)
        longest_headword = length;
}

inline const unsigned char* Dictionary::next_headword(const unsigned char* p) const
{
    const unsigned char* end = stored.get() + stored_size + INDEX_PADDING;
    // The walk found every zero byte stepped over here within the bytes.
    const unsigned char* zero = find_zero_padded(p, end);
    if (paired_strings)
        zero = find_zero_padded(zero + 1, end);
    return zero + 1 + position_width;
}

inline const unsigned char* Dictionary::stored_headword(int i) const
{
    const int run_first = i - i % EntryOffsets::RUN;
    int at = run_first;
    const unsigned char* p = nullptr;
    if (found_entry >= run_first && found_entry <= i) {
        at = found_entry;
        p = found_headword;
    } else {
        p = stored.get() + offsets.get(i / EntryOffsets::RUN);
    }
    for (; at < i; ++at)
        p = next_headword(p);
    found_entry = i;
    found_headword = p;
    return p;
}

struct DictionarySlot;

// The factory rule: a reader of the type (a DictionaryType) for the path,
// with the encodings and the share mode its file is opened with, or nullptr
// for an unknown type. `open` is not called.
std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, const WCHAR* path, std::int32_t index_encoding,
                                            std::int32_t term_encoding, DWORD share_mode = 0);
// The same for a slot of the settings, nullptr also for a free slot.
std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot);
