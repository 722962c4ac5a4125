/*
 * Packs headwords into one run of UTF-16 units, with parallel arrays for where each ends and which
 * part holds it. Readers go through raw pointers that aim either at the list's own arrays or at
 * arrays a shared keeper holds. A change therefore first copies viewed arrays in, then edits the
 * own arrays, then aims the pointers again. The build fills one small list per group of parts on
 * the workers and appends these to the result group by group.
 */
#include "search/headword_list.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "search/ordered_work.h"

// Walks back while the part stays the same, so it relies on equal parts being adjacent. With parts
// 7, 7, 9, 9, 9 and i = 4 it stops at 2, making headword 4 entry 2 of part 9.
std::size_t HeadwordList::first_of_part(std::size_t i) const
{
    std::size_t first = i;
    while (first > 0 && parts_[first - 1] == parts_[i])
        --first;
    return first;
}

HeadwordList& HeadwordList::operator=(const HeadwordList& other)
{
    if (this == &other)
        return *this;
    own_units_ = other.own_units_;
    own_ends_ = other.own_ends_;
    own_parts_ = other.own_parts_;
    keeper_ = other.keeper_;
    point_like(other);
    return *this;
}

HeadwordList& HeadwordList::operator=(HeadwordList&& other) noexcept
{
    // Without this test, the clear at the end would empty a list moved onto itself.
    if (this == &other)
        return *this;
    own_units_ = std::move(other.own_units_);
    own_ends_ = std::move(other.own_ends_);
    own_parts_ = std::move(other.own_parts_);
    keeper_ = std::move(other.keeper_);
    point_like(other);
    // Comes after point_like, which still reads the other list's pointers and counts; it leaves
    // that list empty and usable.
    other.clear();
    return *this;
}

// Tests this list's own keeper, so the caller must have assigned it first.
void HeadwordList::point_like(const HeadwordList& other)
{
    // Viewed arrays stay where they are; owned ones moved or were copied.
    if (!keeper_) {
        point_at_own();
        return;
    }
    units_ = other.units_;
    ends_ = other.ends_;
    parts_ = other.parts_;
    count_ = other.count_;
    unit_count_ = other.unit_count_;
}

// Needed after each change to the own arrays, since growth may move their storage.
void HeadwordList::point_at_own()
{
    units_ = own_units_.data();
    ends_ = own_ends_.data();
    parts_ = own_parts_.data();
    count_ = own_parts_.size();
    unit_count_ = own_units_.size();
}

// Copies before letting the keeper go, as that may free the arrays. The pointers stay on the old
// arrays until the caller runs point_at_own.
void HeadwordList::own()
{
    if (!keeper_)
        return;
    own_units_.assign(units_, unit_count_);
    own_ends_.assign(ends_, ends_ + count_);
    own_parts_.assign(parts_, parts_ + count_);
    keeper_.reset();
}

void HeadwordList::check_room(std::size_t more) const
{
    // The ends are 32 bits: 8 GB of headwords, far beyond any dictionary.
    if (more > UINT32_MAX - unit_count_)
        throw std::length_error("too many headword units for one list");
}

void HeadwordList::add(std::u16string_view headword, std::uint32_t part)
{
    // Checked before anything changes, so a list that is too full throws and stays as it was.
    check_room(headword.size());
    own();
    own_units_.append(headword);
    own_ends_.push_back(static_cast<std::uint32_t>(own_units_.size()));
    own_parts_.push_back(part);
    point_at_own();
}

void HeadwordList::append(const HeadwordList& piece)
{
    check_room(piece.unit_count_);
    own();
    // Taken before the units grow: after 10 units, a piece's ends 3 and 8 become 13 and 18.
    const auto offset = static_cast<std::uint32_t>(own_units_.size());
    own_units_ += piece.units();
    for (std::size_t i = 0; i < piece.size(); ++i)
        own_ends_.push_back(offset + piece.ends_[i]);
    own_parts_.insert(own_parts_.end(), piece.parts_, piece.parts_ + piece.size());
    point_at_own();
}

void HeadwordList::view(std::shared_ptr<const void> keeper, std::u16string_view units, const std::uint32_t* ends,
                        const std::uint32_t* parts, std::size_t count)
{
    clear();
    keeper_ = std::move(keeper);
    units_ = units.data();
    unit_count_ = units.size();
    ends_ = ends;
    parts_ = parts;
    count_ = count;
}

void HeadwordList::clear()
{
    keeper_.reset();
    own_units_.clear();
    own_ends_.clear();
    own_parts_.clear();
    point_at_own();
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
    // Rounds up: 130 parts make 3 items, of 64, 64 and 2 parts.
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
                // A damaged part gives a problem and no headwords; the rest of the item goes on.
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
        // Frees the piece once it is copied into the list.
        got = PartHeadwords{};
        return true;
    };
    return run_ordered_work(items, threads, job);
}
