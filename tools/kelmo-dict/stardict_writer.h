// A StarDict 2.4.2 dictionary from headword and text pairs: the .ifo
// description, the .idx index sorted as StarDict readers search it (ASCII
// letters folded first, then plain byte order) and the .dict articles as
// plain text (sametypesequence=m). Entries that share a headword become one
// article, their texts apart by an empty line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct StardictArticle {
    std::string headword;  // UTF-8, no NUL, under 256 bytes
    std::string text;      // UTF-8, line breaks as LF
};

struct StardictFiles {
    std::string ifo;
    std::string idx;
    std::string dict;
    std::size_t word_count = 0;
};

// The order StarDict's lookup expects: ASCII case-folded comparison, then
// bytes. Exposed for the tests.
bool stardict_less(const std::string& a, const std::string& b);

// Sorts, merges equal headwords and lays the three files out. A book name
// with line breaks would end the .ifo line: they become spaces.
StardictFiles make_stardict(std::vector<StardictArticle> articles, const std::string& book_name);
