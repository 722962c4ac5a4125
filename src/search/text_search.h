// The full-text search: every entry whose text or headword holds a match,
// read from the parts of the file on every core (blocks found by a headword
// list on a thread per few megabytes of the file), each part read and
// decoded at most once, and handed back in file order.
//
// Guarantees: hits come in the order of a dump of the file; damaged parts are
// reported in the same order and yield nothing; memory stays bounded by the
// parts in flight, not by the file. A set cancel flag stops the search within
// a part's work.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "search/headword_list.h"
#include "search/searched_file.h"
#include "search/text_folding.h"

// Tells whether a (folded) text holds a match. One per thread: it may keep
// scratch of its own.
class TextMatcher {
public:
    virtual ~TextMatcher() = default;
    virtual bool matches(std::u16string_view text) = 0;
};
using MatcherMaker = std::function<std::unique_ptr<TextMatcher>()>;

// Matches a fixed string, as it is given (fold it as the texts are folded).
std::unique_ptr<TextMatcher> make_fixed_string_matcher(std::u16string pattern);

struct TextQuery {
    MatcherMaker matcher;
    // The folded string a fixed-string matcher looks for: texts are then
    // first looked at in their stored bytes, and only those that may hold
    // it are decoded.
    std::optional<std::u16string> fixed_string;
    FoldOptions fold;           // applied to each text and headword before matching
    bool keep_entries = true;   // false: hits carry no text, for counting
    // Every headword of the file with its part, from a walk that found no
    // damaged part (headword_list.h). With it, a PDIC block is found in the
    // list instead of by a walk of the blocks, and one whose headwords do
    // not match and whose bytes a fixed string's filter passes over is not
    // parsed at all.
    const HeadwordList* headwords = nullptr;
    const std::atomic<bool>* cancel = nullptr;
};

struct TextHit {
    std::uint32_t part = 0;
    bool in_headword = false;  // the headword matched (the text may not have)
    std::u16string headword;   // as stored, unfolded
    std::u16string text;
};

// Whether the search would read the file's blocks by a headword list given
// in the query (PDIC's: a KDIC file's records are found at no cost).
bool reads_blocks_by_headwords(const SearchedFile& file);

// Calls on_hit for each hit in file order, on the calling thread; on_hit
// returns false to stop. False when stopped early or cancelled.
bool search_entry_texts(const SearchedFile& file, const TextQuery& query, const std::function<bool(TextHit&)>& on_hit,
                        const ProblemSink& problems);
