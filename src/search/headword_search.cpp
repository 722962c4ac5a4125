#include "search/headword_search.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "search/edit_distance.h"
#include "search/glob_pattern.h"
#include "search/ordered_work.h"

namespace {

// Headwords looked at by one worker at a time: enough that a list of a few
// hundred thousand (most of which fail at their first unit) starts only a
// few threads.
constexpr std::size_t HEADWORDS_PER_ITEM = 65536;

// What one thread needs to test headwords: its own folding buffer and
// distance rows.
class HeadwordTest {
public:
    HeadwordTest(const HeadwordQuery& query, const std::u16string& pattern)
        : query_(query), folder_(query.fold)
    {
        if (query.mode == HeadwordMode::glob)
            head_ = glob_.emplace(pattern).literal_head();
        if (query.mode == HeadwordMode::prefix)
            head_ = pattern;
        if (query.mode == HeadwordMode::fuzzy)
            distance_.emplace(pattern, query.distance);
    }

    // The distance when the headword is a hit (0 outside fuzzy), or -1.
    int test(std::u16string_view headword)
    {
        if (folder_.folds()) {
            folder_.fold(headword, folded_);
            headword = folded_;
        }
        // Most headwords differ from the pattern's literal start at once.
        if (!headword.starts_with(head_))
            return -1;
        switch (query_.mode) {
        case HeadwordMode::prefix: return 0;
        case HeadwordMode::glob: return glob_->matches(headword) ? 0 : -1;
        case HeadwordMode::fuzzy: return distance_->distance(headword);
        }
        return -1;
    }

private:
    const HeadwordQuery& query_;
    TextFolder folder_;
    std::optional<GlobPattern> glob_;
    std::optional<BoundedDistance> distance_;
    std::u16string head_;  // what every hit starts with (empty for fuzzy)
    std::u16string folded_;
};

}  // namespace

std::vector<HeadwordHit> search_headwords(const HeadwordList& list, const HeadwordQuery& query)
{
    // Wildcards keep their meaning when the pattern is folded: a full-width
    // star stays a plain character.
    const FoldSymbols symbols = query.mode == HeadwordMode::glob ? FoldSymbols::keep : FoldSymbols::fold;
    const std::u16string pattern = TextFolder(query.fold, symbols).fold(query.pattern);
    const std::size_t items = (list.size() + HEADWORDS_PER_ITEM - 1) / HEADWORDS_PER_ITEM;
    const unsigned threads = search_threads();
    std::vector<std::unique_ptr<HeadwordTest>> tests(threads);
    std::vector<std::vector<HeadwordHit>> found(items);
    std::vector<HeadwordHit> hits;
    const bool ranked = query.mode == HeadwordMode::fuzzy;

    OrderedWork job;
    job.cancel = query.cancel;
    job.work = [&](std::size_t item, unsigned worker) {
        if (!tests[worker])
            tests[worker] = std::make_unique<HeadwordTest>(query, pattern);
        const std::size_t end = std::min(list.size(), (item + 1) * HEADWORDS_PER_ITEM);
        for (std::size_t i = item * HEADWORDS_PER_ITEM; i < end; ++i) {
            const int distance = tests[worker]->test(list.headword(i));
            if (distance >= 0)
                found[item].push_back({i, distance});
        }
    };
    job.take = [&](std::size_t item) {
        hits.insert(hits.end(), found[item].begin(), found[item].end());
        found[item] = {};
        // In list order the first hits are the ones kept; ranked hits need
        // every headword seen first.
        return ranked || query.limit == 0 || hits.size() < query.limit;
    };
    run_ordered_work(items, threads, job);
    if (ranked)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const HeadwordHit& a, const HeadwordHit& b) { return a.distance < b.distance; });
    if (query.limit != 0 && hits.size() > query.limit)
        hits.resize(query.limit);
    return hits;
}
