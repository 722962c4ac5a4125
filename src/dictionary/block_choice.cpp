// The block choice and the order checks it relies on.
#include <cstring>
#include <new>
#include <utility>

#include "dictionary/stored_index.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"

int StoredIndex::choose_entry(const WCHAR* word)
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
int StoredIndex::scan_checking(Greater greater)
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

void StoredIndex::settle(int from)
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
    IndexOrderFacts facts{true, bytes_sorted, all_plain, decoded_in_order};
    switch (coding) {
    case HeadwordCoding::bytes_as_units: break;
    case HeadwordCoding::shift_jis_widened:
    case HeadwordCoding::shift_jis_counted: facts.decoded_in_order = decoded_sorted(); break;
    case HeadwordCoding::bocu1:
        // Byte order is code-point order, which is code-unit order without
        // surrogates: the decoded headwords are then in order too.
        facts.decoded_in_order = (bytes_sorted && all_plain) || decoded_sorted();
        break;
    }
    apply_facts(facts);
}

void StoredIndex::apply_facts(const IndexOrderFacts& facts)
{
    checked = index_count;
    settled = true;
    bytes_sorted = facts.bytes_sorted;
    all_plain = facts.all_plain;
    decoded_in_order = facts.decoded_in_order;
    rule = index_rule(coding, facts);
}

IndexRule index_rule(HeadwordCoding coding, const IndexOrderFacts& facts)
{
    switch (coding) {
    case HeadwordCoding::bytes_as_units: break;
    case HeadwordCoding::shift_jis_widened:
    case HeadwordCoding::shift_jis_counted:
        // Sorted by its bytes but not once decoded: the file was sorted by
        // what it stores, and only byte order reaches all of its blocks.
        return facts.bytes_sorted && !facts.decoded_in_order ? IndexRule::shift_jis_bytes : IndexRule::decoded;
    case HeadwordCoding::bocu1:
        return facts.bytes_sorted && facts.all_plain ? IndexRule::bocu1_bytes : IndexRule::decoded;
    }
    return IndexRule::widened_bytes;
}

int StoredIndex::choose_decoded(const WCHAR* word, bool sorted)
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

int StoredIndex::compare_decoded(const unsigned char* bytes, const WCHAR* word)
{
    WCHAR* room = decode_room();
    if (room == nullptr)
        return 1;
    decode_stored(bytes, room);
    return wide_compare(room, word);
}

bool StoredIndex::decoded_sorted()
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

void StoredIndex::build_decoded_cache()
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
