/*
 * Sorts the articles by headword, joins the texts of equal headwords into one run of article
 * bytes, and notes each run's offset and length in the index. One pass fills dict and idx
 * together; the description comes last because it quotes the finished word count and index size.
 * The three files are returned as strings.
 */
#include "kelmo-dict/stardict_writer.h"

#include <algorithm>

namespace {

int fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int folded_compare(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = fold(static_cast<unsigned char>(a[i]));
        const int y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    // With one string a prefix of the other, the shorter sorts first: "car" before "Cards".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Keeps the low 32 bits, high byte first: 258 becomes 00 00 01 02.
void append_u32be(std::string& out, std::size_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

bool stardict_less(const std::string& a, const std::string& b)
{
    // "Polish" and "polish" tie when folded, and the byte comparison then puts "Polish" first.
    // Only identical strings stay tied, so duplicates end up adjacent, as the merge in
    // make_stardict needs.
    const int folded = folded_compare(a, b);
    if (folded != 0)
        return folded < 0;
    // Then plain byte order, bytes unsigned as strcmp takes them.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

StardictFiles make_stardict(std::vector<StardictArticle> articles, const std::string& book_name)
{
    // Stable: equal headwords keep their file order inside the article.
    std::stable_sort(articles.begin(), articles.end(), [](const StardictArticle& a, const StardictArticle& b) {
        return stardict_less(a.headword, b.headword);
    });
    StardictFiles files;
    for (std::size_t i = 0; i < articles.size();) {
        const std::size_t offset = files.dict.size();
        std::size_t j = i;
        for (; j < articles.size() && articles[j].headword == articles[i].headword; ++j) {
            if (j > i)
                files.dict += "\n\n";
            files.dict += articles[j].text;
        }
        files.idx += articles[i].headword;
        files.idx += '\0';
        append_u32be(files.idx, offset);
        // The separators count too: "ab" and "cd" merged at offset 10 give size 6.
        append_u32be(files.idx, files.dict.size() - offset);
        ++files.word_count;
        i = j;
    }
    std::string name = book_name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    files.ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(files.word_count) +
                "\nidxfilesize=" + std::to_string(files.idx.size()) + "\nbookname=" + name + "\nsametypesequence=m\n";
    return files;
}
