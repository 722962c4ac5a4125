// Unicode's simple case folding within the Basic Multilingual Plane, as pairs
// sorted by the folded character (generated data).
#pragma once

#include <cstddef>

struct CaseFoldingPair {
    char16_t from;
    char16_t to;
};

extern const CaseFoldingPair CASE_FOLDING_PAIRS[];
extern const std::size_t CASE_FOLDING_PAIR_COUNT;
