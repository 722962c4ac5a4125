// Turns a parsed word list into the bytes of a dictionary file: encodes every
// entry for the format and hands the entries to the dictionary writer.
// Problems are told by word-list line, in the list's order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/word_list.h"

enum class BuildFormat { pdic4, pdic5, kdic };

struct BuildOptions {
    BuildFormat format = BuildFormat::pdic5;
    bool japanese = true;  // pdic4 and kdic: Shift-JIS, else Western
    int block_size = 1024;
    // 4-byte PDIC block numbers. Without them, 2-byte ones unless the data
    // blocks are more than those can count: then 4-byte ones all the same,
    // and BuildResult says so.
    bool wide_block_numbers = false;
    std::size_t record_size = KdicWriterOptions{}.max_record_text_bytes;  // kdic: text bytes per record
    // Leave out the entries that cannot be written instead of failing.
    bool skip_bad = false;
    // Write "?" for a character of a text that the encoding cannot hold
    // (headwords are never changed: they must stay findable as typed).
    bool replace_unencodable = false;
    // Store entries in UTF-16 order of their headwords instead of by their
    // encoded bytes. The two orders differ only for Shift-JIS, whose decoded
    // headwords are what the program's block choice compares: in byte order
    // its scan, which stops at the first greater headword, misses most blocks.
    bool order_by_text = false;
};

struct BuildResult {
    std::string file_bytes;
    std::vector<std::string> problems;  // "line N: reason", in list order
    long written = 0;
    long replaced_texts = 0;             // texts that got a "?" for some character
    bool widened_block_numbers = false;  // 4-byte block numbers, not asked for
};

// The writers' options for a build.
KdicWriterOptions kdic_writer_options(const BuildOptions& options);
PdicWriterOptions pdic_writer_options(const BuildOptions& options);
// After a PDIC file failed to fit with 2-byte block numbers: switches to
// 4-byte ones, true, unless they were in use already. Only the count of the
// blocks can make the wider numbers succeed where the narrow ones failed
// (everything else they make larger), so a build simply tries again.
bool widen_block_numbers(PdicWriterOptions& options);
// Encodes one entry for the format; the problem that stops it (empty when
// none). `replaced` tells that "?" stands for characters of the text.
std::string encode_entry(const WordListEntry& entry, const BuildOptions& options, WriterEntry& written, bool& replaced);
// "\"headword\" refusal", for a writer's refusal of one entry.
std::string quoted_refusal(std::u16string_view headword, const std::string& refusal);
// "line N: reason".
std::string describe_problem(const WordListEntry& entry, const std::string& reason);
// What the writer refuses in this one entry, without the writer's naming of
// it; empty when it takes the entry.
std::string writer_refusal(const WriterEntry& entry, const BuildOptions& options);

// False when the file cannot be made: then problems[0] (or `error`, for a
// problem of the whole dictionary) says why. With skip_bad, the entries with
// problems are left out and listed, and only a whole-dictionary problem or
// an empty result fails.
// Each entry's text is released once it is encoded (a large list would
// otherwise be held three times); headwords and line numbers stay.
bool build_dictionary(std::vector<WordListEntry>& entries, const BuildOptions& options, BuildResult& result,
                      std::string& error);
