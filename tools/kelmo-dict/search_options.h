// The options that shape a search, shared by the search command and the
// interactive mode: folding, the fuzzy distance and the limit.
#pragma once

#include <string>
#include <vector>

#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/search_runner.h"

// --ignore-case, --fold-width, --fold-kana, --distance N, --limit N.
void add_search_option_specs(std::vector<OptionSpec>& specs);
// False with a one-line reason for a number out of its range.
bool read_search_options(const ParsedOptions& parsed, SearchRequest& request, std::string& error);
