// Every headword of a dictionary with the block or record that holds it, in
// file order: what the headword searches (prefix, wildcard, fuzzy) run over.
// It is built from one walk of the file, or taken whole from the kept copy
// of an earlier walk (kept_headwords.h).
//
// Guarantees: headword(i) stays valid while the list is not changed; the
// entries of one part are together and in their order in the part, so the
// i-th headword is entry i - first_of_part(i) of its part.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/searched_file.h"

class HeadwordList {
public:
    HeadwordList() = default;
    HeadwordList(const HeadwordList& other) { *this = other; }
    HeadwordList& operator=(const HeadwordList& other);
    HeadwordList(HeadwordList&& other) noexcept { *this = std::move(other); }
    HeadwordList& operator=(HeadwordList&& other) noexcept;

    std::size_t size() const { return count_; }
    std::u16string_view headword(std::size_t i) const
    {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return {units_ + start, ends_[i] - start};
    }
    std::uint32_t part(std::size_t i) const { return parts_[i]; }
    // The index of the first headword of the part that holds headword i.
    std::size_t first_of_part(std::size_t i) const;

    // Appends one headword; parts must come in file order.
    void add(std::u16string_view headword, std::uint32_t part);
    // Appends every headword of `piece`, which follows in file order.
    void append(const HeadwordList& piece);
    void clear();

    // The list's arrays, as a kept copy stores them.
    std::u16string_view units() const { return {units_, unit_count_}; }
    const std::uint32_t* ends() const { return ends_; }
    const std::uint32_t* parts() const { return parts_; }
    // Reads arrays that `keeper` holds (a kept copy mapped whole) in place
    // of its own: `ends` must rise to units.size() and `parts` rise, both
    // holding `count` each (the kept copy's parser checks this).
    void view(std::shared_ptr<const void> keeper, std::u16string_view units, const std::uint32_t* ends,
              const std::uint32_t* parts, std::size_t count);

private:
    // Makes the arrays its own (before a change) and points at them.
    void own();
    void point_at_own();
    // Throws std::length_error unless `more` units fit the 32-bit ends.
    void check_room(std::size_t more) const;
    // Points where `other` points, after taking its keeper.
    void point_like(const HeadwordList& other);

    std::u16string own_units_;              // every headword, one after another
    std::vector<std::uint32_t> own_ends_;   // where each ends in the units
    std::vector<std::uint32_t> own_parts_;  // the block or record of each
    std::shared_ptr<const void> keeper_;    // of viewed arrays
    const char16_t* units_ = u"";
    const std::uint32_t* ends_ = nullptr;
    const std::uint32_t* parts_ = nullptr;
    std::size_t count_ = 0;
    std::size_t unit_count_ = 0;
};

// Fills `list` from one walk of the file, reading the parts on every core;
// damaged parts go to `problems` in file order. False when cancelled.
bool build_headword_list(const SearchedFile& file, HeadwordList& list, const ProblemSink& problems,
                         const std::atomic<bool>* cancel = nullptr);
