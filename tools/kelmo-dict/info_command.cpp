// kelmo-dict info: what a dictionary file is and holds, and whether the
// block choice reaches every block through each index encoding.
#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache_store.h"
#include "dictionary/entry_walk.h"
#include "dictionary/pdic_format.h"
#include "dictionary/stored_text.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/index_order.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/wide_string.h"

namespace {

// Fields in the order they are shown; numbers stay numbers in JSON.
struct Field {
    // Shown as it stands in the text report; in JSON its spaces become underscores, so "file size"
    // is written as "file_size".
    std::string key;
    std::string value;
    // True when value holds digits made by Report::number; as_json then writes it bare, while any
    // other value is quoted and escaped.
    bool number;
};

// One coding's verdict on the index. It is kept apart from the fields because as_text turns it
// into a sentence and as_json into an object of the "index_order" array.
struct OrderLine {
    std::string encoding;
    IndexOrder order;
};

// Gathers what the describe functions and add_index_cache find, in the order they add it. Nothing
// is printed until as_text or as_json runs at the end of run_info, so a file that fails halfway
// gives an error and no partial report.
struct Report {
    std::vector<Field> fields;
    std::vector<OrderLine> orders;

    void text(const std::string& key, const std::string& value) { fields.push_back({key, value, false}); }
    void number(const std::string& key, std::uint64_t value) { fields.push_back({key, std::to_string(value), true}); }
};

// Upper-case hexadecimal, zero-padded to at least `digits` places: hex(5, 4) gives "0x0005". The
// callers ask for 4 and 2 places; a 32-bit value needs at most 8, so the buffer has room to spare.
std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Counts entries and damaged parts without decoding any text.
struct Tally {
    std::uint64_t entries = 0;
    std::uint64_t damaged = 0;
};

// The entries and damaged parts, from a walk over the whole file.
template <typename Walk>
void add_count(Report& report, const std::string& damaged_key, Walk walk)
{
    Tally tally;
    WalkVisitor visitor;
    // The walk hands over entries in groups, so the group's size is added rather than one per
    // call.
    visitor.entries = [&tally](std::uint32_t, const std::vector<RawEntry>& entries) {
        tally.entries += entries.size();
    };
    // Problems tied to one place and problems of the file as a whole go into the same count; the
    // messages themselves are dropped.
    visitor.problem = [&tally](std::uint32_t, const std::string&) { ++tally.damaged; };
    visitor.file_problem = [&tally](const std::string&) { ++tally.damaged; };
    // Tells the walk that no decoded text is wanted, as the tally needs only the number of
    // entries.
    visitor.texts = false;
    walk(visitor);
    report.number("entries", tally.entries);
    report.number(damaged_key, tally.damaged);
}

// The index order through each coding, from one pass over the headwords.
template <typename EachHeadword>
void add_orders(Report& report, const std::vector<std::pair<std::string, StoredCoding>>& codings,
                EachHeadword each_headword)
{
    // One scan per coding, in the order of `codings`; the loop that collects the results relies on
    // the two sharing an index.
    std::vector<IndexOrderScan> scans;
    for (const auto& named : codings)
        scans.emplace_back(named.second);
    // Each headword goes to all the scans before the next is fetched, so a second coding costs no
    // second pass over the index. The scans keep views of what they are given, so the bytes behind
    // a headword must outlive this function's last use of them.
    each_headword([&scans](std::string_view headword) {
        for (IndexOrderScan& scan : scans)
            scan.add(headword);
    });
    for (std::size_t i = 0; i < codings.size(); ++i) {
        IndexOrder order = scans[i].result();
        // The readers search a Japanese index whose bytes are in order, but
        // not its decoded headwords, by the bytes: every block is reached.
        if (codings[i].second == StoredCoding::shift_jis && order.byte_order && !order.code_unit_order)
            order.reached = order.entries;
        // For example, a Japanese index of 40 entries in byte order alone is listed as 40 of 40
        // reached, whatever smaller number the scan counted; its order is still named "byte
        // order".
        report.orders.push_back({codings[i].first, order});
    }
}

// Each encoding is paired with the reason detection gave for it, so that a reader of the report
// can judge a wrong guess.
void add_codings(Report& report, const DetectedCodings& found)
{
    report.text("index encoding", encoding_name(found.index_encoding));
    report.text("index encoding from", found.index_reason);
    report.text("term encoding", encoding_name(found.term_encoding));
    report.text("term encoding from", found.term_reason);
}

// Adds the header fields, the index order and, on request, the entry count. A header that cannot
// be read returns false with `error` set before anything is added to the report.
bool describe_pdic(const unsigned char* data, std::size_t size, const DetectedCodings& found, bool count,
                   Report& report, std::string& error)
{
    PdicLayout layout;
    if (!read_pdic_layout(data, size, layout, error))
        return false;
    report.text("format", layout.generation == PDIC_GENERATION_5 ? "PDIC 5" : "PDIC 4");
    report.text("version", hex(layout.version, 4));
    // The title is always read as Western text, whichever encoding was detected for the index.
    report.text("title", utf16_to_utf8(decode_stored_text(layout.title, StoredCoding::western)));
    report.number("headword length", static_cast<std::uint64_t>(layout.headword_length));
    report.number("text length", static_cast<std::uint64_t>(layout.text_length));
    report.number("block size", static_cast<std::uint64_t>(layout.block_size));
    report.number("index blocks", static_cast<std::uint64_t>(layout.index_blocks));
    report.text("type flags", hex(layout.type_flags, 2));
    // A bool, so it is shown as 0 or 1, in JSON too, and not as true or false.
    report.number("wide block numbers", layout.wide_block_numbers);
    report.number("extended header length", static_cast<std::uint64_t>(layout.extended_header_length));
    // Counted and ordered in one pass, none of it held.
    std::size_t index_entries = 0;
    // Works by side effect: index_entries stays 0 until add_orders calls this, so the "index
    // entries" field must be added after add_orders has run.
    const auto each_headword = [&](const auto& use) {
        index_entries =
            for_each_pdic_index_entry(data, size, layout, [&use](const PdicIndexEntry& entry) { use(entry.headword); });
    };
    // Generation 5 is judged through BOCU-1 alone. The other generation is judged through both
    // Western and Shift-JIS, whichever of the two was detected, so the report shows how the index
    // would behave under either.
    if (layout.generation == PDIC_GENERATION_5)
        add_orders(report, {{"unicode", StoredCoding::bocu1}}, each_headword);
    else
        add_orders(report, {{"western", StoredCoding::western}, {"japanese", StoredCoding::shift_jis}}, each_headword);
    report.number("index entries", index_entries);
    if (count)
        add_count(report, "damaged blocks",
                  [&](const WalkVisitor& visitor) { walk_pdic_entries(data, size, layout, visitor); });
    add_codings(report, found);
    return true;
}

// The KDIC counterpart of describe_pdic, with the same contract: false with `error` set, and
// nothing added, when the header cannot be read.
bool describe_kdic(const unsigned char* data, std::size_t size, const DetectedCodings& found, bool count,
                   Report& report, std::string& error)
{
    KdicLayout layout;
    if (!read_kdic_layout(data, size, layout, error))
        return false;
    report.text("format", "KDIC");
    report.text("database name", utf16_to_utf8(decode_stored_text(layout.database_name, StoredCoding::western)));
    report.number("record count", layout.record_count);
    // Here the headwords are collected first, so their number is known before the order is
    // scanned. It is reported beside the header's own record count, and the two can differ.
    const std::vector<std::string_view> stored = read_kdic_headwords(data, size, layout);
    report.number("index entries", stored.size());
    if (count)
        add_count(report, "damaged records",
                  [&](const WalkVisitor& visitor) { walk_kdic_entries(data, size, layout, visitor); });
    add_codings(report, found);
    add_orders(report, {{"western", StoredCoding::western}, {"japanese", StoredCoding::shift_jis}},
               [&stored](const auto& use) {
                   for (std::string_view headword : stored)
                       use(headword);
               });
    return true;
}

// What lookups would find in the index cache, through a reader opened as
// lookup opens it (which reads the header, the index's first and last pages
// and the cache, and keeps nothing).
void add_index_cache(Report& report, const std::string& path, const ParsedOptions& parsed,
                     const DetectedCodings& found)
{
    // The file kind and the codings come from the detection already done, with the user's options
    // applied, so the cache is looked up for the same reading of the index that a lookup would
    // use.
    DictionaryChoice choice;
    choice.type = found.kind == FileKind::kdic ? DICTIONARY_KDIC : DICTIONARY_PDIC;
    apply_codings(parsed, found, choice);
    const std::unique_ptr<Dictionary> dictionary = open_dictionary(path, choice);
    const Dictionary::IndexCacheState state =
        dictionary != nullptr ? dictionary->index_cache_state() : Dictionary::IndexCacheState{};
    // The answer when none of the cases below applies. They run from the most to the least
    // specific, and the first match wins: a matched cache with a table is described by its table
    // even if it is also settled or complete, and only what is left over counts as a partial one.
    std::string said = "not kept (turned off, no private cache folder, or a file system that cannot tell changes)";
    // The null check keeps a dictionary that could not be opened from being described as having an
    // empty index.
    if (dictionary != nullptr && !state.serves)
        said = "not kept for this index (it is empty)";
    else if (state.kept && !state.matched)
        said = "none valid yet";
    else if (state.matched && state.table)
        said = "valid, the order of the whole index and a table of its " + std::to_string(state.known) + " entries";
    else if (state.matched && state.settled)
        said = "valid, the order of the whole index";
    else if (state.matched && state.complete)
        said = "valid, the whole index (" + std::to_string(state.known) + " entries)";
    else if (state.matched)
        said = "valid, the first " + std::to_string(state.known) + " entries";
    report.text("index cache", said);
    if (state.kept)
        report.text("index cache file", state.path);
}

std::string as_text(const Report& report)
{
    // One "key: value" line per field, then one line per coding, such as "index order, western:
    // byte order; 7 of 9 reached by their first headword".
    std::string out;
    for (const Field& field : report.fields)
        out += field.key + ": " + field.value + "\n";
    for (const OrderLine& line : report.orders)
        out += "index order, " + line.encoding + ": " + order_name(line.order) + "; " +
               std::to_string(line.order.reached) + " of " + std::to_string(line.order.entries) +
               " reached by their first headword\n";
    return out;
}

// Only spaces are replaced and as_json does not escape the result, so field keys must be free of
// quotes, backslashes and control characters.
std::string json_key(const std::string& key)
{
    std::string name = key;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

std::string as_json(const Report& report)
{
    std::string out = "{";
    bool first = true;
    for (const Field& field : report.fields) {
        if (!first)
            out += ",";
        first = false;
        out += '"';
        out += json_key(field.key);
        out += "\":";
        if (field.number)
            out += field.value;
        else
            append_json_string(out, utf8_to_utf16(field.value));
    }
    out += ",\"index_order\":[";
    for (std::size_t i = 0; i < report.orders.size(); ++i) {
        const OrderLine& line = report.orders[i];
        if (i)
            out += ",";
        // The encoding and order names are fixed words from this program and need no escaping.
        out += "{\"encoding\":\"" + line.encoding + "\",\"order\":\"" + order_name(line.order) +
               "\",\"code_unit_order\":" + (line.order.code_unit_order ? "true" : "false") +
               ",\"byte_order\":" + (line.order.byte_order ? "true" : "false") +
               ",\"reached\":" + std::to_string(line.order.reached) +
               ",\"entries\":" + std::to_string(line.order.entries) + "}";
    }
    return out + "]}\n";
}

}  // namespace

int run_info(int argc, char** argv)
{
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, {{"json", false}, {"count", false}, {"no-cache", false}}, parsed, error))
        return usage_error("info", error);
    if (parsed.positionals.size() != 1)
        return usage_error("info", "info needs one dictionary FILE");
    const std::string& path = parsed.positionals[0];
    // Stays open until the function returns, since detection and the describe functions all read
    // straight from its bytes.
    MappedFile file;
    if (!file.open(path, error)) {
        report_error(path, error);
        return EXIT_USAGE;
    }
    Report report;
    report.text("file", path);
    report.number("file size", file.size());
    // The encodings are told once, for the report and for the reader that
    // looks at the index cache.
    const DetectedCodings found = detect_codings(file.data(), file.size());
    const FileKind kind = found.kind;
    // Counting reads every block or record; the rest reads the header, the
    // index and a sample.
    const bool count = parsed.has("count");
    bool described = false;
    if (kind == FileKind::pdic) {
        described = describe_pdic(file.data(), file.size(), found, count, report, error);
    } else if (kind == FileKind::kdic) {
        described = describe_kdic(file.data(), file.size(), found, count, report, error);
    } else {
        // `described` stays false here, so an unsupported kind is reported by the same branch as
        // an unreadable header.
        error = kind_mismatch(kind, DICTIONARY_PDIC);
    }
    if (!described) {
        report_error(path, error);
        return EXIT_USAGE;
    }
    // Must come before add_index_cache, which opens the dictionary and asks it about its cache.
    if (parsed.has("no-cache"))
        disable_index_cache();
    add_index_cache(report, path, parsed, found);
    const std::string out = parsed.has("json") ? as_json(report) : as_text(report);
    // The report goes out in a single write, and a failed write fails the command, so a script
    // does not take a truncated report for a good one.
    return write_standard_output(out) ? EXIT_OK : EXIT_USAGE;
}
