#include "search/text_search.h"

#include <algorithm>
#include <vector>

#include "search/ordered_work.h"

namespace {

class FixedStringMatcher : public TextMatcher {
public:
    explicit FixedStringMatcher(std::u16string pattern) : pattern_(std::move(pattern)) {}

    bool matches(std::u16string_view text) override
    {
        if (pattern_.empty())
            return true;
        const char16_t first = pattern_[0];
        const std::u16string_view rest = std::u16string_view(pattern_).substr(1);
        const std::size_t last_start = text.size() < pattern_.size() ? 0 : text.size() - pattern_.size() + 1;
        for (std::size_t at = 0; at < last_start; ++at) {
            if (text[at] != first)
                continue;
            if (text.substr(at + 1, rest.size()) == rest)
                return true;
        }
        return false;
    }

private:
    std::u16string pattern_;
};

// Bytes of the file read together by one worker: large enough to keep the
// threads busy, small enough that the results held stay few.
constexpr std::size_t PARTS_PER_ITEM = 16;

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
