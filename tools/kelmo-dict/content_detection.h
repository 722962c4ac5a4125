// What a dictionary file is, told from its bytes: PDIC or KDIC, and for PDIC
// version 4 and KDIC whether headwords and texts are Shift-JIS or Western.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/entry_walk.h"

struct DetectedCodings {
    FileKind kind = FileKind::unknown;
    int generation = 0;               // PDIC: 0x0400 or 0x0500
    bool known = false;               // the layout was read
    std::int32_t index_encoding = 0;  // Encoding
    std::int32_t term_encoding = 0;   // Encoding
    // How the guess was made, for messages: "from 123 Shift-JIS pairs ...".
    std::string index_reason;
    std::string term_reason;
};

// The one wording, for every command, of a file whose content is not the
// dictionary type it is read as: "not a PDIC or KDIC dictionary" for content
// of neither kind, "not a KDIC dictionary" for a PDIC file read as KDIC (and
// the other way round); nullptr when the content is of that type.
const char* kind_mismatch(FileKind content, std::int32_t type);

// Reads the layout and samples the headwords of the index and the texts of
// the first blocks or records.
DetectedCodings detect_codings(const unsigned char* data, std::size_t size);

#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/option_parser.h"

// The reading choice from --type, --index-encoding and --term-encoding, with
// what they leave out told from the file's bytes: its type from the content
// (the file name only when the content says nothing), its encodings from the
// guess above. An explicit option always wins. False with a reason for a
// name not in the lists.
bool choose_from_content(const ParsedOptions& parsed, const std::string& path, DictionaryChoice& choice,
                         std::string& error);
// The same for bytes already at hand.
void apply_detection(const ParsedOptions& parsed, const unsigned char* data, std::size_t size,
                     DictionaryChoice& choice);
// The same for a detection at hand.
void apply_codings(const ParsedOptions& parsed, const DetectedCodings& found, DictionaryChoice& choice);
