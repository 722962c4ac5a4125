/*
 * Lays out headwords and texts as the three parts of a StarDict dictionary. Small entry records
 * are sorted instead of the texts, which are fetched through a callback only when their article is
 * written. One pass over the sorted records joins equal headwords, sends article bytes to the sink
 * and builds the index beside them. The description comes last, as it states the final word count
 * and index size.
 */
#include "kelmo-dict/stardict_writer.h"

#include <algorithm>

namespace {

// The .dict goes to its sink in pieces of about this size.
constexpr std::size_t DICT_PIECE_BYTES = 1 << 20;

// Bytes of 0x80 and above pass unchanged, so UTF-8 sequences are compared as they are.
int fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int folded_compare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = fold(static_cast<unsigned char>(a[i]));
        const int y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    // When the shared length is equal the shorter goes first: "Ab" against "abc" gives -1.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Writes the low 32 bits, highest byte first: 0x01020304 becomes 01 02 03 04. The caller checks
// the range beforehand.
void append_u32be(std::string& out, std::uint64_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

bool stardict_less(std::string_view a, std::string_view b)
{
    // "Apple" and "apple" tie here, and the byte order below puts "Apple" first. Since only
    // identical headwords tie in both steps, the sort leaves them side by side for merging.
    const int folded = folded_compare(a, b);
    if (folded != 0)
        return folded < 0;
    // Then plain byte order, bytes unsigned as strcmp takes them.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool lay_out_stardict(const std::string& headwords, std::vector<StardictEntry>& entries,
                      const StardictTextReader& read, const StardictSink& dict, const std::string& book_name,
                      StardictFiles& files, std::string& error)
{
    // Cleared first, so that an error still empty after a failure means the sink refused.
    error.clear();
    const auto headword = [&headwords](const StardictEntry& entry) {
        return std::string_view(headwords).substr(entry.headword_at, entry.headword_size);
    };
    // Stable: equal headwords keep their file order inside the article.
    std::stable_sort(entries.begin(), entries.end(), [&](const StardictEntry& a, const StardictEntry& b) {
        return stardict_less(headword(a), headword(b));
    });
    files = StardictFiles{};
    std::string piece;
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < entries.size();) {
        // Offsets count from the start of the whole .dict, while the piece is emptied now and
        // then; its growth since `before` is what gets added to `written`.
        const std::uint64_t offset = written;
        const std::size_t before = piece.size();
        std::size_t j = i;
        // Takes the whole run of equal headwords: texts "ab" and "cd" make one article of 6 bytes,
        // the two line feeds included.
        for (; j < entries.size() && headword(entries[j]) == headword(entries[i]); ++j) {
            if (j > i)
                piece += "\n\n";
            if (!read(entries[j].text_at, entries[j].text_size, piece)) {
                error = "cannot read the texts back";
                return false;
            }
        }
        written += piece.size() - before;
        // The .idx holds 32-bit offsets and sizes: past them it would point
        // into the wrong articles.
        if (written > 0xFFFFFFFFu) {
            error = "too large for StarDict's 32-bit article offsets";
            return false;
        }
        files.idx += headword(entries[i]);
        files.idx += '\0';
        append_u32be(files.idx, offset);
        append_u32be(files.idx, written - offset);
        ++files.word_count;
        i = j;
        // Tested between articles, so one article is never split over two pieces, and a piece may
        // exceed the set size.
        if (piece.size() >= DICT_PIECE_BYTES) {
            if (!dict(piece))
                return false;
            piece.clear();
        }
    }
    // What is left below the piece size goes out here.
    if (!piece.empty() && !dict(piece))
        return false;
    std::string name = book_name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    files.ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(files.word_count) +
                "\nidxfilesize=" + std::to_string(files.idx.size()) + "\nbookname=" + name + "\nsametypesequence=m\n";
    return true;
}

StardictFiles make_stardict(std::vector<StardictArticle> articles, const std::string& book_name)
{
    std::string headwords;
    std::vector<StardictEntry> entries;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        StardictEntry entry;
        entry.headword_at = headwords.size();
        entry.headword_size = static_cast<std::uint8_t>(articles[i].headword.size());
        // Here the place of a text is its article's number, not a byte offset; it stays valid
        // because sorting moves the entries and not the articles.
        entry.text_at = i;
        entry.text_size = static_cast<std::uint32_t>(articles[i].text.size());
        headwords += articles[i].headword;
        entries.push_back(entry);
    }
    std::string dict, error;
    StardictFiles files;
    lay_out_stardict(
        headwords, entries,
        [&articles](std::uint64_t at, std::uint32_t, std::string& out) {
            out += articles[at].text;
            return true;
        },
        [&dict](std::string_view bytes) {
            dict += bytes;
            return true;
        },
        book_name, files, error);
    files.dict = std::move(dict);
    return files;
}
