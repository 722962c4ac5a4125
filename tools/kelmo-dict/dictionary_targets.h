// The dictionaries a lookup or a search reads: files named on the command
// line, or dictionaries registered in Setting.dat, by name or slot
// (--dict, repeatable) or all of them (--all).
//
// The rule that tells a file from a word never looks at the file system:
// with --dict or --all every argument is a word (or pattern); without them
// the arguments name files where the command's usage puts FILE.
#pragma once

#include <string>
#include <vector>

#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/option_parser.h"

struct DictionaryTarget {
    std::string label;  // the registered name, or the path as given
    std::string path;   // on this host
    DictionaryChoice choice;
    bool registered = false;
    bool current = false;  // the current slot of Setting.dat
};

// --dict NAME (repeatable), --all and --data-dir, for a command's spec list.
void add_registered_option_specs(std::vector<OptionSpec>& specs);
bool names_registered(const ParsedOptions& parsed);

// The registered dictionaries the options ask for (all of them when
// `all_when_none` and neither --dict nor --all is given), the current one
// first, then by slot. A NAME is a registered name, or else a slot number
// 0 to 4. False after reporting why (Setting.dat unreadable, a NAME that
// names no used slot, nothing registered).
bool registered_targets(const ParsedOptions& parsed, bool all_when_none, std::vector<DictionaryTarget>& targets);
