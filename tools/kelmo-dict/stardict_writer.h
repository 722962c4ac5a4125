// A StarDict 2.4.2 dictionary from headword and text pairs: the .ifo
// description, the .idx index sorted as StarDict readers search it (ASCII
// letters folded first, then plain byte order) and the .dict articles as
// plain text (sametypesequence=m). Entries that share a headword become one
// article, their texts apart by an empty line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StardictArticle {
    std::string headword;  // UTF-8, no NUL, under 256 bytes
    std::string text;      // UTF-8, line breaks as LF
};

struct StardictFiles {
    std::string ifo;
    std::string idx;
    std::string dict;  // empty when the articles went to a sink
    std::size_t word_count = 0;
};

// The order StarDict's lookup expects: ASCII case-folded comparison, then
// bytes. Exposed for the tests.
bool stardict_less(std::string_view a, std::string_view b);

// One entry, its headword in the caller's one string of headwords and its
// text wherever the caller keeps it.
struct StardictEntry {
    std::uint64_t headword_at = 0;
    std::uint64_t text_at = 0;
    std::uint32_t text_size = 0;
    std::uint8_t headword_size = 0;
};
// Appends the text kept at (at, size) to `out`; false when it cannot.
using StardictTextReader = std::function<bool(std::uint64_t at, std::uint32_t size, std::string& out)>;
using StardictSink = std::function<bool(std::string_view bytes)>;

// Sorts the entries (stably), merges equal headwords and gives the .dict
// to `dict` in pieces, the texts read through `read`; files gets the .idx
// and the .ifo. A book name with line breaks would end the .ifo line: they
// become spaces. False with `error` when a text cannot be read or the .dict
// outgrows the .idx's 32-bit offsets; with `error` empty when dict refused.
bool lay_out_stardict(const std::string& headwords, std::vector<StardictEntry>& entries,
                      const StardictTextReader& read, const StardictSink& dict, const std::string& book_name,
                      StardictFiles& files, std::string& error);

// The same for articles in memory, the .dict in files.dict.
StardictFiles make_stardict(std::vector<StardictArticle> articles, const std::string& book_name);
