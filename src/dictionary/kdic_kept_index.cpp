#include "dictionary/kdic_kept_index.h"

#include <cstring>
#include <new>
#include <string>

#include "dictionary/headword_order.h"
#include "dictionary/kdic_format.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"

namespace {

// Most headwords are short; a longer one is read again, larger.
constexpr std::size_t FIRST_PROBE = 256;

}  // namespace

bool KdicKeptIndex::serves(HeadwordCoding coding, const IndexFacts& facts)
{
    // A table of a whole index of pairs, as many as a KDIC file can hold.
    if (!facts.settled || !facts.complete || facts.layout.position_width != 0 || facts.known == 0 ||
        facts.known > PALM_MAX_RECORDS)
        return false;
    // Orders the whole index bisects by; any other is scanned, whole.
    switch (index_rule(coding, order_of(facts))) {
    case IndexRule::widened_bytes: return facts.bytes_sorted;
    case IndexRule::shift_jis_bytes: return true;
    case IndexRule::decoded: return facts.decoded_in_order;
    case IndexRule::bocu1_bytes: break;
    }
    return false;
}

KdicKeptIndex::Outcome KdicKeptIndex::choose(IndexSource& area, HeadwordCoding coding, const IndexFacts& facts,
                                             const WCHAR* word, int& entry)
{
    if (!serves(coding, facts))
        return Outcome::needs_whole;
    const IndexRule rule = index_rule(coding, order_of(facts));
    std::string encoded;
    // A unit without a code is scanned over the decoded headwords.
    if (rule == IndexRule::shift_jis_bytes && !encode_search_shift_jis(std::u16string_view(word), encoded))
        return Outcome::needs_whole;
    const auto* word_bytes = reinterpret_cast<const unsigned char*>(encoded.c_str());
    // What the whole index compares under the same rule.
    auto greater_headword = [&](const unsigned char* headword) {
        switch (rule) {
        case IndexRule::widened_bytes: return compare_widened(headword, word) > 0;
        case IndexRule::shift_jis_bytes: return compare_stored(headword, word_bytes) > 0;
        case IndexRule::decoded:
        case IndexRule::bocu1_bytes: break;
        }
        const std::size_t needed = std::strlen(reinterpret_cast<const char*>(headword)) + 2;
        if (decoded_capacity < needed) {
            decoded.reset(new (std::nothrow) WCHAR[needed]);
            decoded_capacity = decoded != nullptr ? needed : 0;
        }
        // Without room the choice stops at its first comparison: the whole
        // index is asked instead.
        if (decoded == nullptr)
            return true;
        decode_stored_headword(coding, headword, decoded.get());
        return wide_compare(decoded.get(), word) > 0;
    };
    run_read = static_cast<std::size_t>(-1);
    bool disagreed = false;
    auto greater = [&](int i) {
        if (disagreed)
            return false;
        const unsigned char* headword = this->headword(area, facts, i);
        if (headword == nullptr) {
            disagreed = true;
            return false;
        }
        return greater_headword(headword);
    };
    const int i = first_greater_by_runs(INDEX_CACHE_RUN, true, static_cast<int>(facts.known), greater);
    if (disagreed)
        return Outcome::disagrees;
    if (rule == IndexRule::decoded && decoded == nullptr)
        return Outcome::needs_whole;
    entry = i > 0 ? i - 1 : 0;
    return Outcome::chosen;
}

const unsigned char* KdicKeptIndex::headword(IndexSource& area, const IndexFacts& facts, int i)
{
    const auto run = static_cast<std::size_t>(i / INDEX_CACHE_RUN);
    const auto within = static_cast<std::size_t>(i % INDEX_CACHE_RUN);
    if (run_read == run)
        return run_bytes.get() + run_headwords[within];
    if (within == 0)
        return run_first(area, facts, run);
    if (!read_run(area, facts, run))
        return nullptr;
    return run_bytes.get() + run_headwords[within];
}

const unsigned char* KdicKeptIndex::run_first(IndexSource& area, const IndexFacts& facts, std::size_t run)
{
    // The facts' checks put every run start before known_end. The byte
    // before it, read too, ends the pair before.
    const std::size_t lead = run > 0 ? 1 : 0;
    const std::size_t start = facts.run_starts[run] - lead;
    const std::size_t most = static_cast<std::size_t>(facts.known_end) - start;
    std::size_t count = FIRST_PROBE < most ? FIRST_PROBE : most;
    for (;;) {
        if (probe_capacity < count) {
            probe = StoredIndex::make_buffer(count);
            probe_capacity = probe != nullptr ? count : 0;
            if (probe == nullptr)
                return nullptr;
        }
        const std::size_t got = area.read(start, count, probe.get());
        StoredIndex::end_buffer(probe.get(), got);
        if (got < count || (lead != 0 && probe[0] != 0))
            return nullptr;
        if (find_zero_padded(probe.get() + lead, probe.get() + got) != nullptr)
            return probe.get() + lead;
        if (count == most)
            return nullptr;
        count = count < most / 4 ? count * 4 : most;
    }
}

bool KdicKeptIndex::read_run(IndexSource& area, const IndexFacts& facts, std::size_t run)
{
    run_read = static_cast<std::size_t>(-1);
    const std::size_t from = facts.run_starts[run];
    const bool last = run + 1 == facts.run_starts.size();
    const std::size_t to = last ? static_cast<std::size_t>(facts.known_end) : facts.run_starts[run + 1];
    const std::size_t first_entry = run * INDEX_CACHE_RUN;
    const std::size_t pairs = facts.known - first_entry < INDEX_CACHE_RUN ? facts.known - first_entry : INDEX_CACHE_RUN;
    // With the byte before, which ends the pair before.
    const std::size_t lead = run > 0 ? 1 : 0;
    const std::size_t size = to - from + lead;
    run_bytes = StoredIndex::make_buffer(size);
    if (run_bytes == nullptr || area.read(from - lead, size, run_bytes.get()) != size)
        return false;
    StoredIndex::end_buffer(run_bytes.get(), size);
    if (lead != 0 && run_bytes[0] != 0)
        return false;
    // The run holds exactly its pairs, as the walk of the whole area found
    // them; only the index's last pair may end with the area, cut short.
    const unsigned char* const base = run_bytes.get();
    const unsigned char* const end = base + size;
    const unsigned char* p = base + lead;
    for (std::size_t j = 0; j < pairs; ++j) {
        const unsigned char* zero = find_zero_padded(p, end);
        if (zero == nullptr)
            return false;
        run_headwords[j] = static_cast<std::size_t>(p - base);
        const unsigned char* second = find_zero_padded(zero + 1, end);
        if (second == nullptr) {
            if (!last || j + 1 != pairs || to != facts.layout.size)
                return false;
            p = end;
            break;
        }
        p = second + 1;
    }
    if (p != end)
        return false;
    run_read = run;
    return true;
}
