#include "search/text_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "search/ordered_work.h"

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

// A thread's own reading and matching state.
struct Worker {
    explicit Worker(const TextQuery& query) : folder(query.fold), matcher(query.matcher()) {}

    bool test(std::u16string_view text)
    {
        if (!folder.folds())
            return matcher->matches(text);
        folder.fold(text, folded);
        return matcher->matches(folded);
    }

    TextFolder folder;
    std::unique_ptr<TextMatcher> matcher;
    std::vector<unsigned char> work;
    std::vector<RawEntry> entries;
    std::u16string headword, text, folded;
};

}  // namespace

std::unique_ptr<TextMatcher> make_fixed_string_matcher(std::u16string pattern)
{
    return std::make_unique<FixedStringMatcher>(std::move(pattern));
}

bool search_entry_texts(const SearchedFile& file, const TextQuery& query, const std::function<bool(TextHit&)>& on_hit,
                        const ProblemSink& problems)
{
    const std::vector<std::uint32_t> parts = file.parts(problems);
    const std::size_t items = (parts.size() + PARTS_PER_ITEM - 1) / PARTS_PER_ITEM;
    const unsigned threads = search_threads();
    std::vector<ItemResult> results(items);
    std::vector<std::unique_ptr<Worker>> workers(threads);

    OrderedWork job;
    job.cancel = query.cancel;
    job.ahead = 4 * static_cast<std::size_t>(threads);
    job.work = [&](std::size_t item, unsigned id) {
        if (!workers[id])
            workers[id] = std::make_unique<Worker>(query);
        Worker& own = *workers[id];
        ItemResult& out = results[item];
        const std::size_t end = std::min(parts.size(), (item + 1) * PARTS_PER_ITEM);
        for (std::size_t p = item * PARTS_PER_ITEM; p < end; ++p) {
            std::string reason;
            if (!file.read_part(parts[p], true, own.work, own.entries, reason)) {
                out.problems.push_back({parts[p], false, reason});
                continue;
            }
            for (const RawEntry& entry : own.entries) {
                decode_stored_text(entry.text, file.text_coding(), own.text);
                bool hit = own.test(own.text);
                decode_stored_text(entry.headword, file.headword_coding(), own.headword);
                const bool in_headword = !hit && own.test(own.headword);
                if (!hit && !in_headword)
                    continue;
                TextHit found;
                found.part = parts[p];
                found.in_headword = in_headword;
                if (query.keep_entries) {
                    found.headword = own.headword;
                    found.text = own.text;
                }
                out.hits.push_back(std::move(found));
            }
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
