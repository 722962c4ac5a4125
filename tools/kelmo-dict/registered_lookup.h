// Lookups in several dictionaries at once (lookup --dict / --all, and the
// interactive mode): each answer under the dictionary's name, in the order
// of the targets (the current one first).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/lookup_match.h"
#include "kelmo-dict/option_parser.h"

class LabelledLookups {
public:
    LabelledLookups();
    ~LabelledLookups();
    LabelledLookups(const LabelledLookups&) = delete;
    LabelledLookups& operator=(const LabelledLookups&) = delete;

    // Opens every target; false when one could not be opened (its reader
    // said why on standard error; the others stay open).
    bool open(const std::vector<DictionaryTarget>& targets);
    // Appends every dictionary's answer to `out`: text under "== NAME", or
    // one JSON object each with "dictionary". True when one had the word.
    bool look_up(const std::u16string& word, bool json, std::string& out);

    // As lookup --exact: an entry that is not the word's own counts as none.
    bool exact_only = false;
    // Set before open when more than one word will be looked up: as for one
    // FILE, those share each reader's index read whole, while a single word
    // goes through the kept index cache.
    bool several_words = true;

    // One dictionary's answer: the located entry with LF line breaks, and
    // how it matched (no entry for none).
    struct Answer {
        std::optional<std::u16string> entry;
        LookupMatch match = LookupMatch::none;
    };

private:
    struct Open {
        DictionaryTarget target;
        std::unique_ptr<Dictionary> dictionary;
        std::unique_ptr<WCHAR[]> page;  // RESULT_PAGE_UNITS units
        bool looked_up = false;
        std::vector<std::string> messages;  // of its last lookup, held
    };
    Answer answer_in(Open& open, const std::u16string& word) const;
    // answer_in with the reader's messages held in `open`.
    Answer answer_held(Open& open, const std::u16string& word) const;
    // True when the reader's next lookup may read much: it then runs on a
    // thread of its own.
    bool may_take_long(const Open& open) const;

    std::vector<Open> opened_;
};

// lookup --dict NAME / --all: every argument is a word.
int look_up_registered(const ParsedOptions& parsed);
