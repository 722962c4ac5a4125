// One search over a list of dictionaries, shared by the search command and
// the interactive mode: each dictionary mapped, searched on every core and
// printed in turn, in the order given.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/search_printer.h"
#include "search/text_folding.h"

enum class SearchMode { prefix, glob, fuzzy, text, regex };

struct SearchRequest {
    SearchMode mode = SearchMode::prefix;
    std::u16string pattern;
    FoldOptions fold;
    int distance = 2;       // fuzzy
    std::size_t limit = 0;  // entries per dictionary (0: all)
    bool counting = false;  // only the number of entries is printed
    bool ends_process = false;  // the process ends after it: the files stay mapped to its end
};

// The name of a mode as --json shows it.
const char* search_mode_name(SearchMode mode);

// Prints the hits of every target. `detection`: the options to tell a
// file's type and encodings from its content where they leave them out
// (FILE targets); registered ones are read as registered. Returns the exit
// status: 0 when something matched, 1 when nothing did, 2 when a dictionary
// could not be read, the pattern was wrong or the output failed (the rest
// is still searched).
int run_search_request(const std::vector<DictionaryTarget>& targets, const SearchRequest& request,
                       const ParsedOptions& detection, SearchPrinter& printer,
                       const std::atomic<bool>* cancel = nullptr);
