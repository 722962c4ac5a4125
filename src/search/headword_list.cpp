#include "search/headword_list.h"

#include <algorithm>

#include "search/ordered_work.h"

std::size_t HeadwordList::first_of_part(std::size_t i) const
{
    std::size_t first = i;
    while (first > 0 && parts_[first - 1] == parts_[i])
        --first;
    return first;
}

void HeadwordList::add(std::u16string_view headword, std::uint32_t part)
{
    units_.append(headword);
    ends_.push_back(static_cast<std::uint32_t>(units_.size()));
    parts_.push_back(part);
}

void HeadwordList::append(const HeadwordList& piece)
{
    const auto offset = static_cast<std::uint32_t>(units_.size());
    units_ += piece.units_;
    for (std::uint32_t end : piece.ends_)
        ends_.push_back(offset + end);
    parts_.insert(parts_.end(), piece.parts_.begin(), piece.parts_.end());
}

void HeadwordList::adopt(std::u16string units, std::vector<std::uint32_t> ends, std::vector<std::uint32_t> parts)
{
    units_ = std::move(units);
    ends_ = std::move(ends);
    parts_ = std::move(parts);
}

void HeadwordList::clear()
{
    units_.clear();
    ends_.clear();
    parts_.clear();
}

namespace {

// The parts read together by one worker at a time.
constexpr std::size_t PARTS_PER_ITEM = 64;

// The headwords one item found, and its damaged parts.
struct PartHeadwords {
    HeadwordList headwords;
    std::vector<PartProblem> problems;
};

}  // namespace

bool build_headword_list(const SearchedFile& file, HeadwordList& list, const ProblemSink& problems,
                         const std::atomic<bool>* cancel)
{
    list.clear();
    const std::vector<std::uint32_t> parts = file.parts(problems);
    const std::size_t items = (parts.size() + PARTS_PER_ITEM - 1) / PARTS_PER_ITEM;
    const unsigned threads = search_threads();
    std::vector<PartHeadwords> results(items);
    struct Scratch {
        std::vector<unsigned char> work;
        std::vector<RawEntry> entries;
        std::u16string headword;
    };
    std::vector<Scratch> scratch(threads);

    OrderedWork job;
    job.cancel = cancel;
    job.work = [&](std::size_t item, unsigned worker) {
        Scratch& own = scratch[worker];
        PartHeadwords& out = results[item];
        const std::size_t end = std::min(parts.size(), (item + 1) * PARTS_PER_ITEM);
        for (std::size_t p = item * PARTS_PER_ITEM; p < end; ++p) {
            std::string reason;
            if (!file.read_part(parts[p], false, own.work, own.entries, reason)) {
                out.problems.push_back({parts[p], false, reason});
                continue;
            }
            for (const RawEntry& entry : own.entries) {
                decode_stored_text(entry.headword, file.headword_coding(), own.headword);
                out.headwords.add(own.headword, parts[p]);
            }
        }
    };
    job.take = [&](std::size_t item) {
        PartHeadwords& got = results[item];
        for (const PartProblem& problem : got.problems)
            if (problems)
                problems(problem);
        list.append(got.headwords);
        got = PartHeadwords{};
        return true;
    };
    return run_ordered_work(items, threads, job);
}
