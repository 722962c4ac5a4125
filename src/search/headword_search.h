// The searches over a dictionary's headwords: those that start with a word,
// those a wildcard pattern matches whole, and those within an edit distance
// of a word. The pattern and each headword are folded alike first.
//
// Guarantees: prefix and wildcard hits come in list (file) order; fuzzy hits
// by distance, then in list order. Every headword is looked at on every core;
// a set cancel flag ends the search early with what was found so far.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>
#include <vector>

#include "search/headword_list.h"
#include "search/text_folding.h"

enum class HeadwordMode { prefix, glob, fuzzy };

struct HeadwordQuery {
    HeadwordMode mode = HeadwordMode::prefix;
    std::u16string_view pattern;
    FoldOptions fold;
    int distance = 2;       // fuzzy only: the greatest distance kept
    std::size_t limit = 0;  // at most this many hits (0: all)
    const std::atomic<bool>* cancel = nullptr;
};

struct HeadwordHit {
    std::size_t index = 0;  // into the list
    int distance = 0;       // fuzzy only
};

std::vector<HeadwordHit> search_headwords(const HeadwordList& list, const HeadwordQuery& query);
