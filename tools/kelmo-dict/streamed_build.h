// build in bounded memory: the word list is read twice from
// its file, once to check every entry and keep only its sort key and place,
// once in stored order to feed the writer, whose data blocks or records
// wait in a temporary file (KDIC: fed again at a larger record size when the
// records would be too many). What stays in memory is the keys, the header
// and the index; the data goes from the temporary file to `output` in
// pieces. The file is byte for byte what build_dictionary makes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kelmo-dict/dictionary_build.h"

class ProgressLine;

// Takes the finished file piece by piece, in order; false stops the build.
using FileSink = std::function<bool(std::string_view bytes)>;

// As build_dictionary, from the word list at `input`, the file given to
// `output` (result.file_bytes stays empty). `input_error` is set when the
// list itself cannot be read or parsed (then `error` says why). Nothing is
// given to `output` unless every entry was taken in.
bool build_streamed(const std::string& input, const BuildOptions& options, BuildResult& result, ProgressLine& progress,
                    bool& input_error, std::string& error, const FileSink& output);
