// The options that say how to read a dictionary file: --type, --index-encoding
// and --term-encoding, with the defaults the add-dictionary dialog offers
// (Western index, Japanese text) and the type guessed from the file name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"
#include "kelmo-dict/option_parser.h"

struct DictionaryChoice {
    std::int32_t type = DICTIONARY_PDIC;             // DictionaryType
    std::int32_t index_encoding = ENCODING_WESTERN;  // Encoding
    std::int32_t term_encoding = ENCODING_JAPANESE;  // Encoding
};

// "western", "japanese", "unicode" in the order of the Encoding codes.
std::optional<std::int32_t> parse_encoding(std::string_view name);
// "pdic", "kdic" in the order of the DictionaryType codes.
std::optional<std::int32_t> parse_dictionary_type(std::string_view name);
// Names for codes; codes outside the lists read as their number.
std::string encoding_name(std::int32_t code);
std::string dictionary_type_name(std::int32_t code);
// KDIC for a ".pdb" file (any case), PDIC otherwise.
std::int32_t default_dictionary_type(std::string_view path);

// The three option specs, for a command's own spec list.
void add_dictionary_option_specs(std::vector<OptionSpec>& specs);
// Fills `choice` from the options and the defaults; false with a one-line
// reason for a name that is not in the lists.
bool read_dictionary_choice(const ParsedOptions& parsed, std::string_view path, DictionaryChoice& choice,
                            std::string& error);

// Opens the file as the chosen reader, shared with other readers. The
// readers' messages go to standard error naming the file; nullptr when the
// reader rejected it, when the host cannot open the file (its reason, as
// check_readable says it), or when another program holds the file (one line
// saying so, without the readers' messages).
std::unique_ptr<Dictionary> open_dictionary(const std::string& path, const DictionaryChoice& choice);
// The same with what the options leave out of `choice` (read by
// read_dictionary_choice) told from the file's content, as
// choose_from_content does, read through the same one open of the file.
std::unique_ptr<Dictionary> open_dictionary_by_content(const ParsedOptions& parsed, const std::string& path,
                                                       DictionaryChoice& choice);
