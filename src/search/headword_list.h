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
#include <string>
#include <string_view>
#include <vector>

#include "search/searched_file.h"

class HeadwordList {
public:
    std::size_t size() const { return parts_.size(); }
    std::u16string_view headword(std::size_t i) const
    {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return {units_.data() + start, ends_[i] - start};
    }
    std::uint32_t part(std::size_t i) const { return parts_[i]; }
    // The index of the first headword of the part that holds headword i.
    std::size_t first_of_part(std::size_t i) const;

    // Appends one headword; parts must come in file order.
    void add(std::u16string_view headword, std::uint32_t part);
    // Appends every headword of `piece`, which follows in file order.
    void append(const HeadwordList& piece);
    void clear();

    // The list's own arrays, as a kept copy stores them.
    const std::u16string& units() const { return units_; }
    const std::vector<std::uint32_t>& ends() const { return ends_; }
    const std::vector<std::uint32_t>& parts() const { return parts_; }
    // Takes arrays over whole: `ends` must rise to units.size() and be as
    // many as `parts` (the kept copy's parser checks this).
    void adopt(std::u16string units, std::vector<std::uint32_t> ends, std::vector<std::uint32_t> parts);

private:
    std::u16string units_;              // every headword, one after another
    std::vector<std::uint32_t> ends_;   // where each ends in units_
    std::vector<std::uint32_t> parts_;  // the block or record of each
};

// Fills `list` from one walk of the file, reading the parts on every core;
// damaged parts go to `problems` in file order. False when cancelled.
bool build_headword_list(const SearchedFile& file, HeadwordList& list, const ProblemSink& problems,
                         const std::atomic<bool>* cancel = nullptr);
