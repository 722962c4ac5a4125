// The restricted Damerau-Levenshtein distance (optimal string alignment)
// between a pattern and many texts, up to a bound: inserting, deleting or
// changing one unit, or swapping two neighbouring units, costs 1 each, and no
// unit is edited twice.
//
// Guarantees: the distance is exact whenever it is at most the bound; any
// greater distance reads as "beyond". Memory is three rows of the pattern's
// length plus one and a fixed table of unit counts, kept from text to text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class BoundedDistance {
public:
    static constexpr int BEYOND = -1;

    BoundedDistance(std::u16string_view pattern, int bound);

    // The distance from the pattern to `text`, or BEYOND when it is greater
    // than the bound. Not for use by two threads at once: keep one each.
    int distance(std::u16string_view text);

private:
    // Units are counted in this many buckets for the quick bound below.
    static constexpr int BUCKETS = 64;
    // A lower bound of the distance from the units each side lacks of the
    // other's (each edit removes at most one of them).
    int count_bound(std::u16string_view text) const;

    std::u16string pattern_;
    int bound_;
    std::array<int, BUCKETS> pattern_counts_{};
    std::vector<int> before_last_, last_, row_;
};
