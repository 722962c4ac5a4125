// build in bounded memory: the word list is read twice from
// its file, once to check every entry and keep only its sort key and place,
// once in stored order to feed the writer, whose data blocks or records
// wait in a temporary file (KDIC: fed again at a larger record size when the
// records would be too many). What stays in memory is the keys and, at the end, the
// file being written. The file is byte for byte what build_dictionary makes.
#pragma once

#include <string>

#include "kelmo-dict/dictionary_build.h"

class ProgressLine;

// As build_dictionary, from the word list at `input`. `input_error` is set
// when the list itself cannot be read or parsed (then `error` says why).
bool build_streamed(const std::string& input, const BuildOptions& options, BuildResult& result,
                    ProgressLine& progress, bool& input_error, std::string& error);
