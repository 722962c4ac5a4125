/*
 * Turns a dictd index and its data into word-list lines in three passes. The first parses the
 * whole index into small records whose headwords share one string. The second visits the records
 * by rising offset, reads each article and stores the finished line in a temporary file. The third
 * walks the records in index order, reads their lines back and hands them to the sink in batches.
 * The record's number ties the passes together: placed[i] belongs to entries[i], and a size of 0
 * there marks an entry that made no line.
 */
#include "kelmo-dict/dictd_import.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_data.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/word_list_line.h"

namespace {

int base64_digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool is_database_entry(std::string_view headword)
{
    return headword.starts_with("00-") || headword.starts_with("00database");
}

// The definition without the blank lines and spaces that pad its end.
std::string_view trimmed_definition(std::string_view text)
{
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// One index line that names an article; its headword is kept in one string
// for all of them.
struct IndexEntry {
    std::uint64_t offset = 0;
    // A position and not a pointer or view, because the shared string may move in memory as
    // headwords are added.
    std::uint64_t headword_at = 0;
    std::uint32_t length = 0;
    std::uint32_t headword_size = 0;
    long long line = 0;
};

// Where an entry's word-list line lies in the temporary file (size 0: none).
struct PlacedLine {
    std::uint64_t at = 0;
    std::uint32_t size = 0;
};

struct LeftOut {
    long long line;
    std::string reason;
};

// One index line as an entry (headword appended to `headwords`); false when
// it gives none (then `reason` says why, or is empty for the database's own
// entries).
bool parse_index_line(std::string_view line, std::string& headwords, IndexEntry& entry, std::string& reason)
{
    reason.clear();
    // Index files with CRLF line ends would otherwise carry the '\r' into the length, where it is
    // no base64 digit.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const auto tab1 = line.find('\t');
    // With no first tab the second is not looked for, so the one test below covers both.
    const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
        reason = "no offset and length after the headword";
        return false;
    }
    const std::string_view headword = line.substr(0, tab1);
    if (is_database_entry(headword))
        return false;
    std::string_view length_digits = line.substr(tab2 + 1);
    // Columns after a third tab are ignored. Without one, find() gives npos and the whole rest is
    // the length.
    length_digits = length_digits.substr(0, length_digits.find('\t'));
    unsigned long long offset = 0, length = 0;
    if (!decode_dictd_number(line.substr(tab1 + 1, tab2 - tab1 - 1), offset) ||
        !decode_dictd_number(length_digits, length)) {
        reason = "an offset or length that is no dictd number";
        return false;
    }
    // No longer article can make one line of a word list.
    if (length > WORD_LIST_LINE_BYTES || headword.size() > WORD_LIST_LINE_BYTES) {
        reason = "longer than any entry a dictionary can hold";
        return false;
    }
    entry.offset = offset;
    entry.length = static_cast<std::uint32_t>(length);
    entry.headword_at = headwords.size();
    entry.headword_size = static_cast<std::uint32_t>(headword.size());
    // Appended only after the last refusal, so a line left out adds nothing to the shared string.
    headwords += headword;
    return true;
}

// Lines written to a temporary file and read back at their places.
class LineStore {
public:
    LineStore() : file_(std::tmpfile()) {}
    ~LineStore()
    {
        if (file_)
            std::fclose(file_);
    }
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    bool opened() const { return file_ != nullptr; }

    // Appends `line`; false when the file cannot take it.
    bool add(std::string_view line, PlacedLine& placed)
    {
        // The place is worked out from the bytes handed in so far, not from those on disk, since
        // the line may still wait in pending_.
        placed = {written_, static_cast<std::uint32_t>(line.size())};
        written_ += line.size();
        pending_ += line;
        return pending_.size() < IMPORT_FLUSH_BYTES || flush();
    }

    bool flush()
    {
        const bool taken = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size();
        pending_.clear();
        // read() goes to the descriptor past stdio's buffer, so the bytes must leave that buffer
        // too. A flush() has to follow the last add() before anything is read back.
        return taken && std::fflush(file_) == 0;
    }

    // Appends the line at `placed` to `out`; false on a failed read.
    bool read(const PlacedLine& placed, std::string& out)
    {
        const std::size_t kept = out.size();
        out.resize(kept + placed.size);
        return read_at(fileno(file_), placed.at, out.data() + kept, placed.size) == placed.size;
    }

private:
    std::FILE* file_;
    std::string pending_;
    std::uint64_t written_ = 0;
};

}  // namespace

// Each digit shifts the value by six bits: "Bd" is 1 * 64 + 29 = 93. An empty string is refused,
// not read as 0.
bool decode_dictd_number(std::string_view digits, unsigned long long& value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        const int digit = base64_digit(c);
        // Tested before the multiplication: from at most 2^57 the next value is at most 2^63 + 63,
        // which still fits in 64 bits.
        if (digit < 0 || value > (1ULL << 57))
            return false;
        value = value * 64 + static_cast<unsigned>(digit);
    }
    return true;
}

DictdFailure import_dictd(LineReader& index, DictdData& data, const WordListSink& sink, ImportCounts& counts,
                          std::string& error, const ImportProgress& progress, std::size_t index_bytes)
{
    counts = ImportCounts{};
    std::vector<LeftOut> left_out;
    // The index first, whole: the data is then read once, in the order of
    // the offsets, whatever the order of the index.
    std::vector<IndexEntry> entries;
    std::string headwords, line, reason;
    while (index.next(line)) {
        if (progress)
            progress(0, static_cast<std::size_t>(index.line_offset()), index_bytes);
        if (index.was_cut()) {
            error = "line " + std::to_string(index.line_number()) + ": longer than any dictd index line";
            return DictdFailure::index;
        }
        // Empty lines are passed over without being counted or named.
        if (line.empty())
            continue;
        // by_offset numbers the entries in 32 bits, so the list may not outgrow them.
        if (entries.size() == UINT32_MAX) {
            error = "line " + std::to_string(index.line_number()) + ": more lines than an import can take";
            return DictdFailure::index;
        }
        IndexEntry entry;
        entry.line = index.line_number();
        if (parse_index_line(line, headwords, entry, reason))
            entries.push_back(entry);
        else if (reason.empty())
            ++counts.skipped;
        else
            left_out.push_back({entry.line, reason});
    }
    if (index.error_code() != 0) {
        error = std::strerror(index.error_code());
        return DictdFailure::index;
    }
    // Numbers are sorted in place of the entries, which stay in index order for the last pass.
    // Offsets 50, 10, 30 give the order 1, 2, 0. A gzip file depends on this sort, as its reader
    // refuses an offset that goes back.
    std::vector<std::uint32_t> by_offset(entries.size());
    std::iota(by_offset.begin(), by_offset.end(), 0u);
    std::stable_sort(by_offset.begin(), by_offset.end(),
                     [&entries](std::uint32_t a, std::uint32_t b) { return entries[a].offset < entries[b].offset; });

    LineStore store;
    if (!store.opened()) {
        error = std::string("no temporary file: ") + std::strerror(errno);
        return DictdFailure::data;
    }
    std::vector<PlacedLine> placed(entries.size());
    std::string article, made;
    for (const std::uint32_t i : by_offset) {
        const IndexEntry& entry = entries[i];
        if (progress)
            progress(counts.entries, index_bytes, index_bytes);
        switch (data.read(entry.offset, entry.length, article, error)) {
        case DictdRead::failed:
            return DictdFailure::data;
        case DictdRead::past_end:
            // Only this entry is lost. A gzip window never moves beyond the offset asked for, so
            // later entries, even a shorter one at the same offset, can still be read.
            left_out.push_back({entry.line, "points past the end of the data"});
            continue;
        case DictdRead::ok:
            break;
        }
        made.clear();
        const std::string_view headword(headwords.data() + entry.headword_at, entry.headword_size);
        // An empty reason means that the line was made; otherwise it says why this entry is left
        // out, and placed[i] keeps its size of 0.
        reason = append_word_list_line(made, headword, trimmed_definition(article));
        if (!reason.empty()) {
            left_out.push_back({entry.line, reason});
            continue;
        }
        ++counts.entries;
        if (!store.add(made, placed[i])) {
            error = std::string("cannot keep the lines in a temporary file: ") + std::strerror(errno);
            return DictdFailure::data;
        }
    }
    if (!store.flush()) {
        error = std::string("cannot keep the lines in a temporary file: ") + std::strerror(errno);
        return DictdFailure::data;
    }
    // The list holds refusals in index order followed by those found in offset order, so it is
    // sorted by line before it is reported.
    std::sort(left_out.begin(), left_out.end(), [](const LeftOut& a, const LeftOut& b) { return a.line < b.line; });
    for (const LeftOut& entry : left_out)
        counts.leave_out(entry.line, entry.reason);

    // Then the lines in the order of the index.
    std::string lines;
    for (const PlacedLine& at : placed) {
        if (at.size == 0)
            continue;
        if (!store.read(at, lines)) {
            error = "cannot read the temporary file back";
            return DictdFailure::data;
        }
        // Lines gather until a batch is large enough, so the sink gets whole lines and not one
        // call for each.
        if (lines.size() >= IMPORT_FLUSH_BYTES) {
            if (!sink(lines))
                return DictdFailure::output;
            lines.clear();
        }
    }
    // The last, smaller batch. If no entry made a line, the sink is never called and the import
    // still succeeds, with counts.entries at 0.
    return lines.empty() || sink(lines) ? DictdFailure::none : DictdFailure::output;
}
