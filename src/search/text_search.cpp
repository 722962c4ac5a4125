#include "search/text_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "search/ordered_work.h"
#include "search/stored_bytes_filter.h"

namespace {

// Horspool's search over UTF-16 units, its shift table indexed by a unit's
// low byte: units that share it share the smallest shift, which only makes
// some shifts shorter than they could be, never skips a match.
class FixedStringMatcher : public TextMatcher {
public:
    explicit FixedStringMatcher(std::u16string pattern) : pattern_(std::move(pattern))
    {
        const std::size_t m = pattern_.size();
        shifts_.fill(m);
        for (std::size_t i = 0; i + 1 < m; ++i)
            shifts_[pattern_[i] & 0xFF] = m - 1 - i;
    }

    bool matches(std::u16string_view text) override
    {
        const std::size_t m = pattern_.size();
        if (m == 0)
            return true;
        if (text.size() < m)
            return false;
        const char16_t last = pattern_[m - 1];
        const char16_t* units = text.data();
        for (std::size_t at = 0; at + m <= text.size();) {
            const char16_t unit = units[at + m - 1];
            if (unit == last && std::char_traits<char16_t>::compare(units + at, pattern_.data(), m - 1) == 0)
                return true;
            at += shifts_[unit & 0xFF];
        }
        return false;
    }

private:
    std::u16string pattern_;
    std::array<std::size_t, 256> shifts_{};
};

// Bytes of the file read together by one worker: large enough to keep the
// threads busy, small enough that the results held stay few.
constexpr std::size_t PARTS_PER_ITEM = 64;

struct ItemResult {
    std::vector<TextHit> hits;
    std::vector<PartProblem> problems;
};

// The filters of a fixed string, for the texts and the headwords in their
// codings; null where everything is decoded.
struct StoredFilters {
    std::shared_ptr<const StoredBytesFilter> texts, headwords;  // one for both where their codings are alike
};

// A thread's own reading and matching state.
struct Worker {
    Worker(const TextQuery& query, const SearchedFile& file, const StoredFilters& filters)
        : file(file), filters(filters), folder(query.fold), matcher(query.matcher())
    {
    }

    bool test(std::u16string_view text)
    {
        if (!folder.folds())
            return matcher->matches(text);
        folder.fold(text, folded);
        return matcher->matches(folded);
    }

    // Each test looks at the stored bytes first, where a filter can; what it
    // decodes is left in `text` or `headword`.
    bool text_matches(const RawEntry& entry)
    {
        if (filters.texts && !filters.texts->may_match(entry.text))
            return false;
        decode_stored_text(entry.text, file.text_coding(), text);
        return test(text);
    }
    bool headword_matches(const RawEntry& entry)
    {
        if (filters.headwords && !filters.headwords->may_match(entry.headword))
            return false;
        decode_stored_text(entry.headword, file.headword_coding(), headword);
        return test(headword);
    }
    bool any_headword_matches()
    {
        for (const RawEntry& entry : entries)
            if (headword_matches(entry))
                return true;
        return false;
    }

    const SearchedFile& file;
    const StoredFilters& filters;
    TextFolder folder;
    std::unique_ptr<TextMatcher> matcher;
    std::vector<unsigned char> work;
    std::vector<RawEntry> entries;
    std::u16string headword, text, folded;
};

// Headwords of the list looked at by one worker, whole parts only: an item
// starts with the first part that starts in its share.
constexpr std::size_t HEADWORDS_PER_ITEM = 1024;
// The bytes of the file worth a thread of its own when blocks are found by
// the list (measured on 19 and 206 MB files).
constexpr std::uint64_t LISTED_BYTES_PER_THREAD = 2u << 20;

std::size_t listed_item_start(const HeadwordList& list, std::size_t item)
{
    const std::size_t share = item * HEADWORDS_PER_ITEM;
    if (share == 0 || share >= list.size())
        return std::min(share, list.size());
    // The list's parts rise, each part's headwords together.
    const std::uint32_t* parts = list.parts();
    return static_cast<std::size_t>(std::upper_bound(parts + share, parts + list.size(), parts[share - 1]) - parts);
}

}  // namespace

std::unique_ptr<TextMatcher> make_fixed_string_matcher(std::u16string pattern)
{
    return std::make_unique<FixedStringMatcher>(std::move(pattern));
}

bool reads_blocks_by_headwords(const SearchedFile& file)
{
    return file.kind() == FileKind::pdic;
}

bool search_entry_texts(const SearchedFile& file, const TextQuery& query, const std::function<bool(TextHit&)>& on_hit,
                        const ProblemSink& problems)
{
    StoredFilters filters;
    if (query.fixed_string) {
        filters.texts = StoredBytesFilter::make(*query.fixed_string, query.fold, file.text_coding());
        filters.headwords = file.headword_coding() == file.text_coding()
                                ? filters.texts
                                : StoredBytesFilter::make(*query.fixed_string, query.fold, file.headword_coding());
    }
    // Block filters are PDIC's: a KDIC record's texts are compressed.
    const bool block_filter = filters.texts && file.kind() == FileKind::pdic;
    const HeadwordList* list = reads_blocks_by_headwords(file) ? query.headwords : nullptr;
    // Passing over a block costs little, so a small file is read on fewer
    // threads than cores: each one costs as much to start as reading
    // megabytes. Where every block is parsed, every core is taken.
    const bool passes_over = list && block_filter;
    const std::uint64_t worth =
        passes_over ? std::max<std::uint64_t>(1, file.size() / LISTED_BYTES_PER_THREAD) : UINT32_MAX;
    const unsigned threads = static_cast<unsigned>(std::min<std::uint64_t>(worth, search_threads()));
    std::vector<std::unique_ptr<Worker>> workers(threads);
    const std::vector<std::uint32_t> parts = list ? std::vector<std::uint32_t>() : file.parts(problems);
    const std::size_t items = list ? (list->size() + HEADWORDS_PER_ITEM - 1) / HEADWORDS_PER_ITEM
                                   : (parts.size() + PARTS_PER_ITEM - 1) / PARTS_PER_ITEM;
    std::vector<ItemResult> results(items);

    // Every entry of a part that holds a match.
    const auto search_part = [&](std::uint32_t part, Worker& own, ItemResult& out) {
        std::string reason;
        if (!file.read_part(part, true, own.work, own.entries, reason)) {
            out.problems.push_back({part, false, reason});
            return;
        }
        for (const RawEntry& entry : own.entries) {
            const bool hit = own.text_matches(entry);
            const bool in_headword = !hit && own.headword_matches(entry);
            if (!hit && !in_headword)
                continue;
            TextHit found;
            found.part = part;
            found.in_headword = in_headword;
            if (query.keep_entries) {
                // Either may have been passed over undecoded.
                decode_stored_text(entry.headword, file.headword_coding(), found.headword);
                decode_stored_text(entry.text, file.text_coding(), found.text);
            }
            out.hits.push_back(std::move(found));
        }
    };
    // The parts of an item of the list: with a filter, one whose headwords
    // do not match and whose bytes cannot hold the string is not parsed. A
    // listed block reaches at most to the next one listed (empty blocks
    // between hold no text).
    const auto search_listed = [&](std::size_t item, Worker& own, ItemResult& out) {
        const std::uint32_t* listed = list->parts();
        const std::size_t end = listed_item_start(*list, item + 1);
        for (std::size_t i = listed_item_start(*list, item); i < end;) {
            const std::uint32_t part = listed[i];
            bool worth_parsing = !block_filter;
            for (; i < end && listed[i] == part; ++i)
                worth_parsing = worth_parsing || own.test(list->headword(i));
            const std::uint64_t until = i < list->size() ? listed[i] : std::numeric_limits<std::uint64_t>::max();
            if (worth_parsing || filters.texts->may_match_within(file.pdic_bytes_between(part, until)))
                search_part(part, own, out);
        }
    };

    OrderedWork job;
    job.cancel = query.cancel;
    job.ahead = 4 * static_cast<std::size_t>(threads);
    job.work = [&](std::size_t item, unsigned id) {
        if (!workers[id])
            workers[id] = std::make_unique<Worker>(query, file, filters);
        Worker& own = *workers[id];
        ItemResult& out = results[item];
        if (list) {
            search_listed(item, own, out);
            return;
        }
        const std::size_t end = std::min(parts.size(), (item + 1) * PARTS_PER_ITEM);
        for (std::size_t p = item * PARTS_PER_ITEM; p < end; ++p) {
            if (block_filter) {
                // A block whose bytes cannot hold the string is matched by
                // its headwords alone, its texts never copied.
                std::string reason;
                std::string_view stored;
                if (!file.read_part(parts[p], false, own.work, own.entries, reason, &stored)) {
                    out.problems.push_back({parts[p], false, reason});
                    continue;
                }
                if (!filters.texts->may_match_within(stored) && !own.any_headword_matches())
                    continue;
            }
            search_part(parts[p], own, out);
        }
    };
    bool stopped = false;
    job.take = [&](std::size_t item) {
        ItemResult& got = results[item];
        for (const PartProblem& problem : got.problems)
            if (problems)
                problems(problem);
        for (TextHit& hit : got.hits) {
            if (!on_hit(hit)) {
                stopped = true;
                break;
            }
        }
        got = ItemResult{};
        return !stopped;
    };
    return run_ordered_work(items, threads, job) && !stopped;
}
