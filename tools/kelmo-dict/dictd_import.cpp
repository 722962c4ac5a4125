#include "kelmo-dict/dictd_import.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_data.h"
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

struct IndexEntry {
    std::string headword;
    std::uint64_t offset = 0;
    std::size_t length = 0;
    long long line = 0;
};

// One index line as an entry; false when it gives none (then `reason` says
// why, or is empty for the database's own entries).
bool parse_index_line(std::string_view line, IndexEntry& entry, std::string& reason)
{
    reason.clear();
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
        reason = "no offset and length after the headword";
        return false;
    }
    const std::string_view headword = line.substr(0, tab1);
    if (is_database_entry(headword))
        return false;
    std::string_view length_digits = line.substr(tab2 + 1);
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
    entry.headword.assign(headword);
    entry.offset = offset;
    entry.length = static_cast<std::size_t>(length);
    return true;
}

// Reads the entries and writes their lines, in pieces, to the sink.
class EntryWriter {
public:
    EntryWriter(DictdData& data, const WordListSink& sink, ImportCounts& counts)
        : data_(data), sink_(sink), counts_(counts)
    {
    }

    DictdFailure write(const IndexEntry& entry, std::string& error)
    {
        switch (data_.read(entry.offset, entry.length, article_, error)) {
        case DictdRead::failed:
            return DictdFailure::data;
        case DictdRead::past_end:
            counts_.leave_out(entry.line, "points past the end of the data");
            return DictdFailure::none;
        case DictdRead::ok:
            break;
        }
        const std::string reason = append_word_list_line(lines_, entry.headword, trimmed_definition(article_));
        if (reason.empty())
            ++counts_.entries;
        else
            counts_.leave_out(entry.line, reason);
        if (lines_.size() >= IMPORT_FLUSH_BYTES && !flush())
            return DictdFailure::output;
        return DictdFailure::none;
    }

    bool flush()
    {
        const bool taken = lines_.empty() || sink_(lines_);
        lines_.clear();
        return taken;
    }

private:
    DictdData& data_;
    const WordListSink& sink_;
    ImportCounts& counts_;
    std::string article_;
    std::string lines_;
};

}  // namespace

bool decode_dictd_number(std::string_view digits, unsigned long long& value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        const int digit = base64_digit(c);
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
    EntryWriter writer(data, sink, counts);
    // A plain gzip file is read once, so its entries wait for their order.
    std::vector<IndexEntry> waiting;
    std::string line, reason;
    IndexEntry entry;
    while (index.next(line)) {
        if (progress)
            progress(counts.entries, static_cast<std::size_t>(index.line_offset()), index_bytes);
        if (index.was_cut()) {
            error = "line " + std::to_string(index.line_number()) + ": longer than any dictd index line";
            return DictdFailure::index;
        }
        if (line.empty())
            continue;
        entry.line = index.line_number();
        if (!parse_index_line(line, entry, reason)) {
            if (reason.empty())
                ++counts.skipped;
            else
                counts.leave_out(entry.line, reason);
            continue;
        }
        if (!data.reads_in_any_order()) {
            waiting.push_back(std::move(entry));
            entry = IndexEntry{};
            continue;
        }
        if (const DictdFailure failure = writer.write(entry, error); failure != DictdFailure::none)
            return failure;
    }
    if (index.error_code() != 0) {
        error = std::strerror(index.error_code());
        return DictdFailure::index;
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.offset < b.offset; });
    for (const IndexEntry& next : waiting) {
        if (progress)
            progress(counts.entries, index_bytes, index_bytes);
        if (const DictdFailure failure = writer.write(next, error); failure != DictdFailure::none)
            return failure;
    }
    return writer.flush() ? DictdFailure::none : DictdFailure::output;
}
