// KDIC files (see kdic_format.h).

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>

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

bool holds_backslash_n(std::string_view bytes) { return bytes.find("\\n") != std::string_view::npos; }

// "headword TAB text LF", line breaks of the text as backslash-n.
std::string make_line(const WriterEntry& entry) {
    const std::string& text = entry.text;
    std::string line;
    line.reserve(entry.headword.size() + text.size() + 2);
    line += entry.headword;
    line += '\t';
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        line.append(text, from, at - from);
        line += "\\n";
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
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

bool fits(const Record& record, const std::string& line, std::size_t max_lines) {
    const std::size_t text = record.text.size() + line.size();
    const std::size_t lines = record.lines + 1;
    return lines <= max_lines && text <= MAX_RECORD_TEXT && text + lines * LINE_GROWTH <= MAX_NORMALISED;
}

std::string check_entry(const WriterEntry& entry, std::size_t max_lines) {
    if (entry.headword.find_first_of("\t\r\n") != std::string::npos) {
        return "has a TAB or line break in its headword";
    }
    // Readers turn every backslash-n into a line break.
    if (holds_backslash_n(entry.headword)) return "has a backslash followed by n in its headword";
    if (holds_backslash_n(entry.text)) return "has a backslash followed by n in its text";
    if (entry.text.find('\t') != std::string::npos) return "has a TAB in its text";
    if (!fits(Record{}, make_line(entry), max_lines)) return "is too long for one KDIC record";
    return {};
}

void append_line(Record& record, const std::string& headword, const std::string& line) {
    if (record.lines == 0) record.first_headword = headword;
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
// record closes before a line that would take it past `target` bytes, unless
// the line continues the record's last headword. Lines with equal headwords
// stay in one record where the hard limits allow, since a lookup shows only
// the last record whose first headword is not greater than the word: a run
// that would be split moves whole to the next record.
std::vector<Record> group_records(const std::vector<WriterEntry>& entries, std::size_t max_lines,
                                  std::size_t target) {
    std::vector<Record> records;
    for (const WriterEntry& entry : entries) {
        const std::string line = make_line(entry);
        const bool over_target = !records.empty() && records.back().text.size() + line.size() > target &&
                                 entry.headword != records.back().last_headword;
        if (records.empty() || over_target || !fits(records.back(), line, max_lines)) {
            Record next;
            if (!records.empty() && !over_target) {
                Record& last = records.back();
                if (entry.headword == last.last_headword && last.run_offset > 0) {
                    Record run;
                    run.text = last.text.substr(last.run_offset);
                    run.first_headword = run.last_headword = entry.headword;
                    run.lines = run.run_lines = last.run_lines;
                    if (fits(run, line, max_lines)) {
                        last.text.resize(last.run_offset);
                        last.lines -= last.run_lines;
                        last.last_headword = last.headword_before_run;
                        next = std::move(run);
                    }
                }
            }
            records.push_back(std::move(next));
        }
        append_line(records.back(), entry.headword, line);
    }
    return records;
}

// Records of the target size, or of the smallest larger one tried where
// the target would make more records than the record count holds: first
// grown by the share of records too many, then by a quarter at a time.
bool make_records(const std::vector<WriterEntry>& entries, std::size_t max_lines, std::size_t target,
                  std::vector<Record>& records, std::string& error) {
    constexpr std::size_t MAX_DATA_RECORDS = PALM_MAX_RECORDS - 1;
    for (;;) {
        records.clear();
        records = group_records(entries, max_lines, target);
        if (records.size() <= MAX_DATA_RECORDS) return true;
        if (target >= MAX_RECORD_TEXT) break;
        const std::size_t share = target / MAX_DATA_RECORDS * records.size() +
                                  target % MAX_DATA_RECORDS * records.size() / MAX_DATA_RECORDS;
        target = std::min(std::max(target + target / 4 + 1, share), MAX_RECORD_TEXT);
    }
    error = "the dictionary needs more than " + std::to_string(PALM_MAX_RECORDS - 1) + " KDIC records";
    return false;
}

// Records compress independently, each to bytes that depend on its text
// alone, so workers share them out and the file is the same for any number
// of workers. A worker that cannot start leaves its share to the others.
constexpr unsigned MAX_WORKERS = 8;
constexpr std::size_t RECORDS_PER_WORKER = 64;  // fewer are not worth a thread

struct CompressionWork {
    const std::vector<Record>* records;
    std::vector<std::string>* compressed;
    std::atomic<std::size_t> next{0};
};

void* compress_shared(void* argument) {
    auto& work = *static_cast<CompressionWork*>(argument);
    LzCompressor compressor;
    for (std::size_t i; (i = work.next++) < work.records->size();)
        (*work.compressed)[i] = compressor.compress((*work.records)[i].text);
    return nullptr;
}

std::vector<std::string> compress_records(const std::vector<Record>& records) {
    std::vector<std::string> compressed(records.size());
    CompressionWork work{&records, &compressed};
    const std::size_t wanted = std::min<std::size_t>(
        {std::max(std::thread::hardware_concurrency(), 1u), MAX_WORKERS, records.size() / RECORDS_PER_WORKER + 1});
    std::vector<pthread_t> threads;
    for (std::size_t i = 1; i < wanted; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, compress_shared, &work) != 0) break;
        threads.push_back(thread);
    }
    compress_shared(&work);
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    return compressed;
}

bool check_options(const KdicWriterOptions& options, std::string& error) {
    if (options.database_name.size() >= PALM_NAME_BYTES ||
        options.database_name.find('\0') != std::string::npos) {
        error = "the database name must be at most " + std::to_string(PALM_NAME_BYTES - 1) +
                " bytes without zero bytes";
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

bool check_and_order(std::vector<WriterEntry>& entries, const KdicWriterOptions& options, std::string& error) {
    if (!check_options(options, error)) return false;
    const auto max_lines = static_cast<std::size_t>(options.max_lines_per_record);
    const EntryCheck check = [max_lines](const WriterEntry& entry) { return check_entry(entry, max_lines); };
    return check_and_order_entries(entries, options.keep_order, check, error);
}

}  // namespace

bool check_kdic_entry(const WriterEntry& entry, const KdicWriterOptions& options, std::string& error) {
    std::vector<WriterEntry> alone{entry};
    return check_and_order(alone, options, error);
}

bool write_kdic(std::vector<WriterEntry> entries, const KdicWriterOptions& options,
                std::string& file_bytes, std::string& error) {
    if (!check_and_order(entries, options, error)) return false;
    const auto max_lines = static_cast<std::size_t>(options.max_lines_per_record);

    std::vector<Record> records;
    if (!make_records(entries, max_lines, options.max_record_text_bytes, records, error)) return false;
    const std::size_t index_count = records.size();
    const std::size_t record_count = index_count + 1;

    std::string headwords(KDIC_HEADWORD_LEAD_BYTES + KDIC_HEADWORD_LEAD_PER_RECORD * index_count, '\0');
    for (const Record& record : records) {
        headwords += record.first_headword;
        headwords += '\0';
        headwords += record.last_headword;
        headwords += '\0';
    }
    const std::vector<std::string> compressed = compress_records(records);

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
            return false;
        }
        // Offset, then attributes 0 and a unique ID counting from 1.
        put_u32be(list, i * PALM_RECORD_ENTRY_BYTES, static_cast<std::uint32_t>(offset));
        put_u32be(list, i * PALM_RECORD_ENTRY_BYTES + PALM_RECORD_ID_AT, static_cast<std::uint32_t>(i + 1));
        offset += i == 0 ? headwords.size() : compressed[i - 1].size();
    }

    file_bytes.clear();
    file_bytes.reserve(static_cast<std::size_t>(offset));
    file_bytes += header;
    file_bytes += list;
    file_bytes += headwords;
    for (const std::string& record : compressed) file_bytes += record;
    return true;
}
