// KDIC files (see kdic_format.h).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "dictionary/dictionary.h"
#include "dictionary/dictionary_writer.h"
#include "dictionary/kdic_format.h"
#include "dictionary/lz_compressor.h"
#include "dictionary/writer_support.h"

namespace {

// Text of this many bytes stays within what readers take of a record even
// if no byte compresses.
constexpr std::size_t MAX_RECORD_TEXT = (KDIC_MAX_COMPRESSED_RECORD * 8 - 10) / 9;
static_assert(lz_compressed_bound(MAX_RECORD_TEXT) <= KDIC_MAX_COMPRESSED_RECORD);
// Normalised, each line's TAB grows by 1 byte and its LF by 3; the result
// and its closing NULs must fit the result page.
constexpr std::size_t LINE_GROWTH = 4;
constexpr std::size_t MAX_NORMALISED = RESULT_PAGE_UNITS - 3;

bool holds_backslash_n(std::string_view bytes)
{
    return bytes.find("\\n") != std::string_view::npos;
}

// "headword TAB text LF", line breaks of the text as backslash-n.
std::string make_line(const WriterEntry& entry)
{
    const std::string& text = entry.text;
    std::string line;
    line.reserve(entry.headword.size() + text.size() + 2);
    line += entry.headword;
    line += '\t';
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        line.append(text, from, at - from);
        line += "\\n";
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        from = at + 1;
    }
    line.append(text, from);
    line += '\n';
    return line;
}

struct Record {
    std::string text;
    std::string first_headword;
    std::string last_headword;
    std::size_t lines = 0;
    // The trailing run of lines with last_headword: where it starts, its
    // lines, and the headword before it.
    std::size_t run_offset = 0;
    std::size_t run_lines = 0;
    std::string headword_before_run;
};

bool fits(const Record& record, const std::string& line, std::size_t max_lines)
{
    const std::size_t text = record.text.size() + line.size();
    const std::size_t lines = record.lines + 1;
    return lines <= max_lines && text <= MAX_RECORD_TEXT && text + lines * LINE_GROWTH <= MAX_NORMALISED;
}

std::string check_entry(const WriterEntry& entry, std::size_t max_lines)
{
    if (entry.headword.find_first_of("\t\r\n") != std::string::npos) {
        return "has a TAB or line break in its headword";
    }
    // Readers turn every backslash-n into a line break.
    if (holds_backslash_n(entry.headword))
        return "has a backslash followed by n in its headword";
    if (holds_backslash_n(entry.text))
        return "has a backslash followed by n in its text";
    if (entry.text.find('\t') != std::string::npos)
        return "has a TAB in its text";
    if (!fits(Record{}, make_line(entry), max_lines))
        return "is too long for one KDIC record";
    return {};
}

void append_line(Record& record, const std::string& headword, const std::string& line)
{
    if (record.lines == 0)
        record.first_headword = headword;
    if (record.lines == 0 || headword != record.last_headword) {
        record.run_offset = record.text.size();
        record.run_lines = 0;
        record.headword_before_run = record.last_headword;
    }
    record.text += line;
    record.last_headword = headword;
    ++record.lines;
    ++record.run_lines;
}

// Entries passed check_entry, so each line fits a record of its own. A
// record closes before a line that would take it past its target bytes,
// unless the line continues the record's last headword. Lines with equal
// headwords stay in one record where the hard limits allow, since a lookup
// shows only the last record whose first headword is not greater than the
// word: a run that would be split moves whole to the next record. Where the
// target makes more records than the record count holds, the file is grouped
// again at a larger target (KdicStreamWriter::finish).

// Records compress independently, each to bytes that depend on its text
// alone, so workers share them out and the file is the same for any number
// of workers.
constexpr std::size_t RECORDS_PER_WORKER = 64;  // fewer are not worth a thread

std::vector<std::string> compress_records(const std::vector<Record>& records)
{
    std::vector<std::string> compressed(records.size());
    std::atomic<std::size_t> next{0};
    run_on_workers(records.size() / RECORDS_PER_WORKER + 1, [&] {
        LzCompressor compressor;
        for (std::size_t i; (i = next++) < records.size();)
            compressed[i] = compressor.compress(records[i].text);
    });
    return compressed;
}

bool check_options(const KdicWriterOptions& options, std::string& error)
{
    if (options.database_name.size() >= PALM_NAME_BYTES || options.database_name.find('\0') != std::string::npos) {
        error =
            "the database name must be at most " + std::to_string(PALM_NAME_BYTES - 1) + " bytes without zero bytes";
        return false;
    }
    if (options.max_record_text_bytes < 1) {
        error = "a KDIC record must be allowed at least one byte of text";
        return false;
    }
    if (options.max_lines_per_record < 1) {
        error = "a KDIC record must be allowed at least one line";
        return false;
    }
    return true;
}

bool check_and_order(std::vector<WriterEntry>& entries, const KdicWriterOptions& options, std::string& error)
{
    if (!check_options(options, error))
        return false;
    const auto max_lines = static_cast<std::size_t>(options.max_lines_per_record);
    const EntryCheck check = [max_lines](const WriterEntry& entry) { return check_entry(entry, max_lines); };
    return check_and_order_entries(entries, options.keep_order, check, error);
}

}  // namespace

bool check_kdic_entry(const WriterEntry& entry, const KdicWriterOptions& options, std::string& error)
{
    std::vector<WriterEntry> alone{entry};
    return check_and_order(alone, options, error);
}

// Groups records as the entries come, exactly as group_records does: only
// the open record can still change (the next record may take its trailing
// run), so every record before it is final and goes to compression.
struct KdicStreamWriter::State {
    KdicWriterOptions options;
    std::size_t max_lines = 0;
    std::size_t target = 0;
    KdicDataSink sink;
    bool sink_ok = true;
    bool has_open = false;
    Record open;
    std::vector<Record> finished;                                // waiting for compression
    std::vector<std::pair<std::string, std::string>> headwords;  // first and last of each record
    std::vector<std::size_t> sizes;                              // compressed bytes of each record
    std::size_t records = 0;
    std::size_t entries = 0;
    std::uint64_t data_bytes = 0;

    void close_open()
    {
        if (!has_open)
            return;
        ++records;
        // Past the record count the file cannot be made at this target:
        // records are only counted, for the next target's choice.
        if (records <= PALM_MAX_RECORDS - 1) {
            headwords.emplace_back(open.first_headword, open.last_headword);
            finished.push_back(std::move(open));
            if (finished.size() >= MAX_WORKERS * RECORDS_PER_WORKER)
                compress_finished();
        }
        open = Record{};
        has_open = false;
    }

    void compress_finished()
    {
        if (finished.empty())
            return;
        const std::vector<std::string> compressed = compress_records(finished);
        for (const std::string& record : compressed) {
            sizes.push_back(record.size());
            data_bytes += record.size();
            if (sink_ok)
                sink_ok = sink(record);
        }
        finished.clear();
    }

    void add(const WriterEntry& entry)
    {
        const std::string line = make_line(entry);
        const bool over_target =
            has_open && open.text.size() + line.size() > target && entry.headword != open.last_headword;
        if (!has_open || over_target || !fits(open, line, max_lines)) {
            Record next;
            if (has_open && !over_target && entry.headword == open.last_headword && open.run_offset > 0) {
                Record run;
                run.text = open.text.substr(open.run_offset);
                run.first_headword = run.last_headword = entry.headword;
                run.lines = run.run_lines = open.run_lines;
                if (fits(run, line, max_lines)) {
                    open.text.resize(open.run_offset);
                    open.lines -= open.run_lines;
                    open.last_headword = open.headword_before_run;
                    next = std::move(run);
                }
            }
            close_open();
            open = std::move(next);
            has_open = true;
        }
        append_line(open, entry.headword, line);
        ++entries;
    }
};

KdicStreamWriter::KdicStreamWriter(const KdicWriterOptions& options, std::size_t target, KdicDataSink sink)
    : state_(std::make_unique<State>())
{
    state_->options = options;
    state_->max_lines = static_cast<std::size_t>(std::max(options.max_lines_per_record, 1));
    state_->target = target;
    state_->sink = std::move(sink);
}

KdicStreamWriter::~KdicStreamWriter() = default;

bool KdicStreamWriter::check_options(std::string& error) const
{
    return ::check_options(state_->options, error);
}

void KdicStreamWriter::add(const WriterEntry& entry)
{
    state_->add(entry);
}

KdicStreamWriter::Outcome KdicStreamWriter::finish(std::string& head, std::size_t& next_target, std::string& error)
{
    State& state = *state_;
    state.close_open();
    if (state.entries == 0) {
        error = "there are no entries to write";
        return Outcome::failed;
    }
    constexpr std::size_t MAX_DATA_RECORDS = PALM_MAX_RECORDS - 1;
    if (state.records > MAX_DATA_RECORDS) {
        // As make_records: grown by the share of records too many, then by a
        // quarter at a time, up to the largest record.
        const std::size_t target = state.target;
        if (target < MAX_RECORD_TEXT) {
            const std::size_t share = target / MAX_DATA_RECORDS * state.records +
                                      target % MAX_DATA_RECORDS * state.records / MAX_DATA_RECORDS;
            next_target = std::min(std::max(target + target / 4 + 1, share), MAX_RECORD_TEXT);
            return Outcome::retry;
        }
        error = "the dictionary needs more than " + std::to_string(PALM_MAX_RECORDS - 1) + " KDIC records";
        return Outcome::failed;
    }
    state.compress_finished();
    if (!state.sink_ok) {
        error = "the records could not be stored";
        return Outcome::failed;
    }
    const std::size_t index_count = state.records;
    const std::size_t record_count = index_count + 1;

    std::string headwords(KDIC_HEADWORD_LEAD_BYTES + KDIC_HEADWORD_LEAD_PER_RECORD * index_count, '\0');
    for (const auto& [first, last] : state.headwords) {
        headwords += first;
        headwords += '\0';
        headwords += last;
        headwords += '\0';
    }

    const KdicWriterOptions& options = state.options;
    std::string header(PALM_HEADER_BYTES, '\0');
    header.replace(0, options.database_name.size(), options.database_name);
    put_u32be(header, PALM_CREATION_DATE_AT, options.palm_date);
    put_u32be(header, PALM_MODIFICATION_DATE_AT, options.palm_date);
    header.replace(PALM_TYPE_AT, PALM_TAG_BYTES, KDIC_TYPE);
    header.replace(PALM_CREATOR_AT, PALM_TAG_BYTES, KDIC_CREATOR);
    put_u32be(header, PALM_UNIQUE_ID_SEED_AT, static_cast<std::uint32_t>(record_count + 1));
    put_u16be(header, PALM_RECORD_COUNT_AT, static_cast<std::uint32_t>(record_count));

    std::string list(record_count * PALM_RECORD_ENTRY_BYTES + PALM_RECORD_LIST_GAP, '\0');
    std::uint64_t offset = PALM_HEADER_BYTES + list.size();
    for (std::size_t i = 0; i < record_count; ++i) {
        if (offset > 0xFFFFFFFFu) {
            error = "the dictionary would be larger than 4 GiB";
            return Outcome::failed;
        }
        // Offset, then attributes 0 and a unique ID counting from 1.
        put_u32be(list, i * PALM_RECORD_ENTRY_BYTES, static_cast<std::uint32_t>(offset));
        put_u32be(list, i * PALM_RECORD_ENTRY_BYTES + PALM_RECORD_ID_AT, static_cast<std::uint32_t>(i + 1));
        offset += i == 0 ? headwords.size() : state.sizes[i - 1];
    }

    head.clear();
    head.reserve(header.size() + list.size() + headwords.size());
    head += header;
    head += list;
    head += headwords;
    return Outcome::written;
}

std::size_t kdic_first_target(const KdicWriterOptions& options)
{
    return options.max_record_text_bytes;
}

bool write_kdic(std::vector<WriterEntry> entries, const KdicWriterOptions& options, std::string& file_bytes,
                std::string& error)
{
    if (!check_and_order(entries, options, error))
        return false;
    std::size_t target = kdic_first_target(options);
    for (;;) {
        std::string data;
        KdicStreamWriter writer(options, target, [&data](std::string_view record) {
            data += record;
            return true;
        });
        for (const WriterEntry& entry : entries)
            writer.add(entry);
        std::string head;
        switch (writer.finish(head, target, error)) {
        case KdicStreamWriter::Outcome::written:
            file_bytes = std::move(head);
            file_bytes += data;
            return true;
        case KdicStreamWriter::Outcome::retry: continue;
        case KdicStreamWriter::Outcome::failed: return false;
        }
    }
}
