// Reads a dictd dictionary (an index of "headword TAB offset TAB length"
// lines, numbers in dictd's base64 digits, and a data file that is plain,
// gzip or dictzip) into word-list lines: the index headword and the
// definition text. The database's own entries ("00-database-info" and the
// like) are left out.
#pragma once

#include <string>
#include <string_view>

#include "kelmo-dict/import_counts.h"

// Decodes dictd's base64 number ("A" 0 ... "/" 63, most significant digit
// first); false on a digit outside the alphabet or a value over 2^63.
bool decode_dictd_number(std::string_view digits, unsigned long long& value);

// The data file's content: gzip and dictzip files are inflated (every
// member), other bytes are taken as they are. False with a reason when a
// compressed file is damaged.
bool read_dictd_data(std::string_view file_content, std::string& data, std::string& error);

// Index lines whose numbers do not decode or point outside the data are
// skipped and counted.
ImportCounts import_dictd(std::string_view index, std::string_view data, std::string& word_list,
                          const ImportProgress& progress = {});
