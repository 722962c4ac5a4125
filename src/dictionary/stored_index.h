// The index engine: the stored index of first headwords of one dictionary,
// kept as read, with the walk that finds its entries, the checks of its
// order and the block choice.
//
// A reader parses its file's header, builds a StoredIndex (`adopt` for
// bytes it has read whole, `adopt_unread` for an index read as lookups
// reach it), asks it for a block or record (`choose_position`,
// `choose_entry`) and parses that block itself. The StoredIndex owns every
// byte and every table it uses; it holds no reference into its reader.
//
// Where the bytes come from is the seam: an unread index asks its
// IndexSource for each piece it walks into, and takes from it what is
// already known of their order (IndexOrderFacts). A reader's source reads
// its file; a kept index (a cache) supplies its bytes from memory and the
// facts an earlier walk learnt (`order_facts`), so that no order check is
// run twice. The choices are the same either way. A KDIC reader whose cache
// keeps a table of its index leaves it unread for its first lookup, which
// bisects the table (kdic_kept_index.h) with this file's rule
// (`index_rule`), bisection (`first_greater_by_runs`) and comparisons.
//
// Guarantees, whatever the bytes hold: nothing is read outside the kept
// buffer and its INDEX_PADDING zero bytes; no walk or scan runs without
// end; memory that runs out leaves an empty or linearly scanned index,
// never a wrong read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/entry_offsets.h"
#include "dictionary/headword_order.h"
#include "dictionary/index_cache.h"
#include "dictionary/numbered_index_walk.h"

#include "platform/base/windows_types.h"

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

// How an index's bytes are laid out.
struct IndexLayout {
    std::size_t size = 0;  // bytes of index, at most; an unread one may end sooner
    int capacity = 0;      // entries it can hold, at most
    // 2 or 4: each entry's position is the little-endian number of that
    // many bytes just before its headword. 0: positions are given to
    // set_entry.
    int position_width = 0;
    HeadwordCoding coding = HeadwordCoding::bytes_as_units;
    bool paired = false;  // each headword is followed by a second string, skipped
};

// What the order checks of a whole index found. Meaningful once `settled`:
// a source that knows nothing says settled = false, and the checks run as
// lookups need them.
struct IndexOrderFacts {
    bool settled = false;
    bool bytes_sorted = true;
    bool all_plain = true;  // every BOCU-1 headword as an encoder writes it
    bool decoded_in_order = false;

    bool operator==(const IndexOrderFacts&) const = default;
};

// The order a cache kept of a whole index (index_cache.h).
inline IndexOrderFacts order_of(const IndexFacts& facts)
{
    return IndexOrderFacts{facts.settled, facts.bytes_sorted, facts.all_plain, facts.decoded_in_order};
}

// How the block choice compares words with headwords, settled by the order
// facts of the whole index.
enum class IndexRule {
    widened_bytes,    // the stored bytes are the units
    shift_jis_bytes,  // the word's Shift-JIS bytes with the stored bytes
    bocu1_bytes,      // the word's BOCU-1 bytes with the stored bytes
    decoded,          // decoded headwords with the word
};
// The rule settled facts lead to: the same for the index and for a table
// kept of it, so both choose the same entry.
IndexRule index_rule(HeadwordCoding coding, const IndexOrderFacts& facts);

// Stored headword bytes, zero-terminated, decoded into `out` (room for as
// many units as bytes, and two more).
void decode_stored_headword(HeadwordCoding coding, const unsigned char* bytes, WCHAR* out);

// The first of entries [0, count) whose headword is greater than the word,
// found by `greater(i)`, or count. On a sorted index "greater" holds from
// one entry on: the run (of `run` entries) whose first entry is greater is
// bisected, then the entries of the run before it are tried in turn; on any
// index the entry found is greater and the one before it is not. Unsorted,
// a scan from the start.
template <typename Greater>
int first_greater_by_runs(int run, bool sorted, int count, Greater greater)
{
    if (sorted) {
        int low = 0;
        int high = (count + run - 1) / run;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (greater(middle * run))
                high = middle;
            else
                low = middle + 1;
        }
        if (low == 0)
            return 0;
        int i = (low - 1) * run + 1;
        const int stop = low * run < count ? low * run : count;
        while (i < stop && !greater(i))
            ++i;
        return i;
    }
    int i = 0;
    while (i < count && !greater(i))
        ++i;
    return i;
}

// Where the bytes of an unread index, and what is known of their order,
// come from.
class IndexSource {
public:
    virtual ~IndexSource() = default;
    // Copies up to `count` bytes of the index from byte `from` on into
    // `into`; returns how many arrived. Fewer than asked means the index's
    // bytes end there.
    virtual std::size_t read(std::size_t from, std::size_t count, unsigned char* into) = 0;
    // The facts an earlier walk of these same bytes settled, or none.
    virtual IndexOrderFacts known_order() const { return {}; }
};

// Where a scan of an unread index starts: the offset of an entry's number
// and the entry's place.
struct IndexScanStart {
    std::size_t offset = 0;
    int entry = 0;
};

class StoredIndex {
public:
    StoredIndex() = default;
    StoredIndex(StoredIndex&&) = default;
    StoredIndex& operator=(StoredIndex&&) = default;

    // A buffer for `size` bytes of stored index and the INDEX_PADDING bytes
    // after them, or nullptr when memory ran out.
    static std::unique_ptr<unsigned char[]> make_buffer(std::size_t size);
    // Zeroes the padding after the `size` bytes that arrived.
    static void end_buffer(unsigned char* bytes, std::size_t size) { std::memset(bytes + size, 0, INDEX_PADDING); }

    // Keeps `bytes` (layout.size of them, from make_buffer and ended by
    // end_buffer) as the stored index, with room for layout.capacity
    // entries, which the reader then gives to set_entry and finish. False
    // when memory ran out: the bytes are then gone and the index is empty.
    bool adopt(std::unique_ptr<unsigned char[]> bytes, const IndexLayout& layout);
    // Entry i, set in ascending order from 0: its headword starts at
    // `offset` in the stored bytes and has `length` bytes before a zero
    // byte within them, and the next entry's headword follows as the layout
    // says.
    void set_entry(int i, std::size_t offset, std::size_t length, std::uint32_t position = 0);
    // Called once every entry of an adopted index is set, with the number
    // set.
    void finish(int count);
    // The same with facts an earlier check of these same entries settled
    // (a cache's): they stand for the whole index, no order is checked.
    void finish(int count, const IndexOrderFacts& known);

    // An index of numbered headwords (position_width 2 or 4), read from
    // `source` and walked as lookups reach it. Each entry is its number,
    // then its headword and a zero byte; the index ends after an entry
    // followed by four zero bytes, or where its bytes end. False as for
    // adopt.
    bool adopt_unread(std::unique_ptr<IndexSource> source, const IndexLayout& layout);
    // A Japanese index is searched in the order its whole index settles:
    // walks it and checks it once its entries are set.
    void settle_japanese_order();

    // Frees the bytes and everything made for the block choice.
    void release();

    // Walks the whole index first.
    int entry_count()
    {
        walk_all();
        return index_count;
    }
    // True when entry i exists, walking the index up to it.
    bool has_entry(int i)
    {
        if (i >= index_count && !complete)
            walk_index_to(i + 1);
        return i < index_count;
    }
    // Entry i, 0 <= i < entry_count(), its headword decoded.
    IndexEntry entry(int i);
    // The position of entry i, which exists.
    std::uint32_t position(int i);

    // The block choice: the entry before the first one, in index order,
    // whose headword is greater than the word (code-unit order), or 0. A
    // Japanese index stored in byte order but not in decoded order compares
    // the word's Shift-JIS bytes with the stored bytes instead. Stored bytes
    // are compared directly wherever their order is the decoded order, and a
    // sorted index is bisected; the result is always that of the linear
    // scan. The order of a Western or BOCU-1 index is checked as lookups
    // need it: a bisection stands once every entry up to the one it found
    // is known to be in order, and the first entry found out of order
    // settles the comparison for the whole index.
    int choose_entry(const WCHAR* word);
    // The position of the entry choose_entry gives; false for an empty
    // index. The first lookup of an unread Western or BOCU-1 index scans it
    // through a small window from the start and keeps nothing of it, so a
    // single lookup costs one pass over the bytes before its word; later
    // lookups read the index into the kept buffer as choose_entry does.
    bool choose_position(const WCHAR* word, std::uint32_t& position);
    // For a caller that will look up more than one word: the first lookup
    // then reads the index into the kept buffer at once, as later ones do,
    // and kept facts are not used.
    void expect_several_lookups()
    {
        looked_up = true;
        several_lookups = true;
    }

    // Facts of this index that an earlier walk learnt, kept in a cache
    // (index_cache.h), for a Western or BOCU-1 index adopted unread: until
    // expect_several_lookups, each choose_position then bisects over their
    // run starts, reading only the entries it compares, and scans on from
    // the last entry they know in order where the word lies beyond; what
    // such a scan walks past the facts' end is added to them. A run of
    // entries that disagrees with the facts drops them, and the lookup
    // scans from the start. The choice is the linear scan's either way.
    void use_kept_facts(IndexFacts facts);
    // True when lookups have added to the kept facts since they were last
    // taken.
    bool kept_facts_grew() const { return kept_grew; }
    const IndexFacts& take_kept_facts()
    {
        kept_grew = false;
        return kept;
    }

    // What the order checks have settled so far, for a kept index to hand
    // to its next StoredIndex through IndexSource::known_order.
    IndexOrderFacts order_facts() const { return {settled, bytes_sorted, all_plain, decoded_in_order}; }
    // Checks the order of the whole index now, where lookups have not yet,
    // and returns the settled facts.
    IndexOrderFacts settle_order();

    // For a cache of an index adopted whole with paired strings (KDIC's):
    // where the headword of every INDEX_CACHE_RUN-th entry starts in the
    // stored bytes, and where the bytes of the last entry end.
    void run_table(std::vector<std::uint32_t>& starts, std::uint64_t& end);

private:
    // How choose_entry compares, settled with the order facts.
    using Rule = IndexRule;

    const unsigned char* stored_headword(int i);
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
    void decode_headword(int i, WCHAR* out) { decode_stored(stored_headword(i), out); }
    // Room for two decoded headwords of the entries set so far, or nullptr
    // when memory ran out.
    WCHAR* decode_room();
    // Sets the entries of an unread index from index_count on, until at
    // least `wanted` are set or the index ends.
    void walk_index_to(int wanted);
    void walk_all()
    {
        if (!complete)
            walk_index_to(std::numeric_limits<int>::max());
    }
    // Walks on from the last entry set, reading the index as it goes and
    // calling `visit(i, head)` for each entry set: true when the visitor
    // stopped it, false at the end of the index.
    template <typename Visit>
    bool walk_on(Visit visit);
    // An unread index arrives in reads as large as what has arrived so
    // far, within these bounds: a word near the start reads little, a whole
    // index takes few reads.
    static constexpr std::size_t FIRST_INDEX_READ = 4096;
    static constexpr std::size_t LARGEST_INDEX_READ = 262144;
    // The next read of an unread index: as much as has arrived so far, at
    // least a first piece's worth, at most `room` and what `size` leaves.
    static std::size_t next_index_read(std::size_t arrived, std::size_t size, std::size_t room);
    // Reads `count` index bytes from `from` into `into`, with zeros after
    // what arrived; a short read ends the index where the bytes end (`size`
    // shrinks to them). Returns the bytes that arrived.
    std::size_t read_index_piece(std::size_t from, std::size_t count, unsigned char* into, std::size_t& size);
    // Stored headword bytes decoded, against the word (1 when memory ran out).
    int compare_decoded(const unsigned char* bytes, const WCHAR* word);
    // first_greater_by_runs over the runs of the offsets table.
    template <typename Greater>
    static int first_greater(bool sorted, int count, Greater greater)
    {
        return first_greater_by_runs(EntryOffsets::RUN, sorted, count, greater);
    }
    // The linear scan while the order is being learnt, `greater` taking a
    // stored headword: entries known in order are bisected, later ones are
    // checked as the scan reaches them. -1 when one is out of order: the
    // rule is then settled for the whole index.
    template <typename Greater>
    int scan_checking(Greater greater);
    // The first lookup's scan, `greater` taking a stored headword: 1 with
    // the chosen entry's position, 0 for an empty index, -1 when memory ran
    // out.
    // `from`: the scan starts at an entry known to be in order and not
    // greater than the word (the kept facts' run starts).
    template <typename Greater>
    int scan_window(Greater greater, std::uint32_t& position, IndexScanStart from = {});
    // choose_position through the kept facts: as scan_window.
    template <typename Greater>
    int kept_choice(Greater greater, std::uint32_t& position);
    // The headword of the entry whose number starts at `start`, read into
    // probe_buffer; nullptr when no zero byte ends it within the index.
    const unsigned char* read_kept_headword(std::size_t start);
    // The kept facts failed a check against the bytes: lookups learn them
    // afresh from the start.
    void drop_kept_facts();
    int choose_decoded(const WCHAR* word, bool sorted);
    bool decoded_sorted();
    // Every headword decoded once, for linear scans of an index that is in no
    // usable order; built at the first such scan.
    void build_decoded_cache();
    // Walks the whole index, finishes the order checks from entry `from` on
    // and settles the rule.
    void settle(int from);
    // Takes settled facts (from the checks or from the source) and the rule
    // they lead to.
    void apply_facts(const IndexOrderFacts& facts);

    std::unique_ptr<unsigned char[]> stored;
    std::size_t stored_size = 0;
    // An unread index: where its bytes come from, how much has arrived, and
    // whether every entry is set.
    std::unique_ptr<IndexSource> source;
    std::size_t loaded = 0;
    bool complete = true;
    std::size_t walk_at = 0;  // where the next entry's number starts
    bool looked_up = false;   // choose_position has been called
    bool several_lookups = false;
    // Facts of a kept index, and whether lookups added to them.
    IndexFacts kept;
    bool has_kept = false;
    bool kept_grew = false;
    std::unique_ptr<unsigned char[]> probe_buffer;
    std::size_t probe_capacity = 0;
    // Entries set so far; all of them once `complete`.
    int index_count = 0;
    EntryOffsets offsets;
    std::unique_ptr<std::uint32_t[]> positions;  // when not stored before the headwords
    int position_width = 0;
    bool paired_strings = false;
    // The last headword found, so that entries in turn are one step apart.
    int found_entry = -1;
    const unsigned char* found_headword = nullptr;
    HeadwordCoding coding = HeadwordCoding::bytes_as_units;
    std::size_t longest_headword = 0;
    std::unique_ptr<WCHAR[]> decode_buffer;
    std::size_t decode_capacity = 0;
    // What the order checks found, and the rule they lead to. Until
    // `settled`, entries [0, checked) are known in order and every flag
    // holds so far.
    Rule rule = Rule::widened_bytes;
    int checked = 0;
    bool settled = false;
    bool bytes_sorted = true;
    bool all_plain = true;  // every BOCU-1 headword as an encoder writes it
    bool decoded_in_order = false;
    // The word in the file's encoding, reused from lookup to lookup.
    std::string word_bytes;
    std::unique_ptr<WCHAR[]> cache_units;
    std::unique_ptr<std::uint32_t[]> cache_offsets;
    bool cache_tried = false;
};

// Called once an entry, so kept where the readers can inline it.
inline void StoredIndex::set_entry(int i, std::size_t offset, std::size_t length, std::uint32_t at)
{
    if (i % EntryOffsets::RUN == 0)
        offsets.set(i / EntryOffsets::RUN, static_cast<std::uint32_t>(offset));
    if (positions != nullptr)
        positions[static_cast<std::size_t>(i)] = at;
    if (length > longest_headword)
        longest_headword = length;
}

inline const unsigned char* StoredIndex::next_headword(const unsigned char* p) const
{
    const unsigned char* end = stored.get() + stored_size + INDEX_PADDING;
    // The walk found every zero byte stepped over here within the bytes.
    const unsigned char* zero = find_zero_padded(p, end);
    if (paired_strings)
        zero = find_zero_padded(zero + 1, end);
    return zero + 1 + position_width;
}

inline const unsigned char* StoredIndex::stored_headword(int i)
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

template <typename Visit>
bool StoredIndex::walk_on(Visit visit)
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
