/*
 * Builds the bytes of a dictionary file from word-list entries. Each entry is first encoded for
 * the chosen format, then the whole list goes to the KDIC or PDIC writer. If the writer refuses
 * the list, its entries are checked one by one to find those to blame, and the rest may be written
 * in a second try. The encoded entries and the pointers to their sources are kept in step
 * throughout, so that a refusal can be traced to its line.
 */
#include "kelmo-dict/dictionary_build.h"

#include <algorithm>
#include <numeric>

#include "dictionary/writer_support.h"
#include "encoding/text_encoders.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

// Follows the same choices as encode() below; the two must change together, or messages would name
// the wrong encoding.
const char* encoding_label(const BuildOptions& options)
{
    if (options.format == BuildFormat::pdic5)
        return "BOCU-1";
    return options.japanese ? "Shift-JIS" : "Western";
}

bool encode(const BuildOptions& options, std::u16string_view text, std::string& out)
{
    out.clear();
    if (options.format == BuildFormat::pdic5)
        return encode_bocu1(text, out);
    return options.japanese ? encode_shift_jis(text, out) : encode_western(text, out);
}

// Encodes character by character, with "?" for each that has no code.
void encode_replacing(const BuildOptions& options, std::u16string_view text, std::string& out)
{
    out.clear();
    std::string piece;
    for (std::size_t i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so one without a code becomes a single "?"
        // and not two.
        const std::size_t units = is_surrogate_pair_at(text, i) ? 2 : 1;
        if (encode(options, text.substr(i, units), piece))
            out += piece;
        else
            out += '?';
        i += units;
    }
}

}  // namespace

// The writer's fixed database name: the file depends on its input only.
KdicWriterOptions kdic_writer_options(const BuildOptions& options)
{
    KdicWriterOptions kdic;
    kdic.keep_order = options.order_by_text;
    kdic.max_record_text_bytes = options.record_size;
    return kdic;
}

PdicWriterOptions pdic_writer_options(const BuildOptions& options)
{
    PdicWriterOptions pdic;
    pdic.version = options.format == BuildFormat::pdic5 ? 5 : 4;
    pdic.block_size = options.block_size;
    pdic.wide_block_numbers = options.wide_block_numbers;
    pdic.keep_order = options.order_by_text;
    return pdic;
}

namespace {

// Takes the entries by value: a caller that needs them after a refusal passes a copy, and one that
// is done with them moves them in.
bool write_entries(std::vector<WriterEntry> entries, const BuildOptions& options, std::string& bytes,
                   std::string& error)
{
    if (options.format == BuildFormat::kdic)
        return write_kdic(std::move(entries), kdic_writer_options(options), bytes, error);
    return write_pdic(std::move(entries), pdic_writer_options(options), bytes, error);
}

}  // namespace

std::string writer_refusal(const WriterEntry& entry, const BuildOptions& options)
{
    std::string error;
    if (options.format == BuildFormat::kdic ? check_kdic_entry(entry, kdic_writer_options(options), error)
                                            : check_pdic_entry(entry, error))
        return {};
    // The checks may begin their message with the entry's own name. It is cut off here because
    // quoted_refusal() puts the headword in front again.
    const std::string named = describe_entry(0, entry.headword) + " ";
    if (error.starts_with(named))
        error.erase(0, named.size());
    return error;
}

namespace {

// Puts the entries (and their sources, in step) in UTF-16 order of their
// headwords; equal headwords keep the list's order.
void order_by_text(std::vector<WriterEntry>& encoded, std::vector<const WordListEntry*>& sources)
{
    // Sorting numbers lets one order be applied to both lists. Headwords "b", "a", "b" give 1, 0,
    // 2. The comparison uses the source headwords, as the encoded bytes need not sort the same
    // way.
    std::vector<std::size_t> order(encoded.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sources[a]->headword < sources[b]->headword; });
    std::vector<WriterEntry> sorted_entries;
    std::vector<const WordListEntry*> sorted_sources;
    sorted_entries.reserve(order.size());
    sorted_sources.reserve(order.size());
    for (std::size_t i : order) {
        sorted_entries.push_back(std::move(encoded[i]));
        sorted_sources.push_back(sources[i]);
    }
    encoded = std::move(sorted_entries);
    sources = std::move(sorted_sources);
}

}  // namespace

std::string encode_entry(const WordListEntry& entry, const BuildOptions& options, WriterEntry& written, bool& replaced)
{
    replaced = false;
    // A headword is never written with "?", whatever the options say; only the text may be.
    if (!encode(options, entry.headword, written.headword))
        return "the headword \"" + shown_input(entry.headword) + "\" cannot be written in " + encoding_label(options);
    if (encode(options, entry.text, written.text))
        return {};
    if (!options.replace_unencodable)
        return "the text of \"" + shown_input(entry.headword) + "\" cannot be written in " + encoding_label(options);
    // Starts over from the whole text, since encode_replacing() clears what the failed attempt may
    // have left.
    encode_replacing(options, entry.text, written.text);
    replaced = true;
    return {};
}

std::string quoted_refusal(std::u16string_view headword, const std::string& refusal)
{
    std::string problem = "\"";
    problem += shown_input(headword);
    problem += "\" ";
    problem += refusal;
    return problem;
}

std::string describe_problem(const WordListEntry& entry, const std::string& reason)
{
    return "line " + std::to_string(entry.line) + ": " + reason;
}

bool build_dictionary(std::vector<WordListEntry>& entries, const BuildOptions& options, BuildResult& result,
                      std::string& error)
{
    result = BuildResult{};
    std::vector<WriterEntry> encoded;
    std::vector<const WordListEntry*> sources;
    encoded.reserve(entries.size());
    for (WordListEntry& entry : entries) {
        WriterEntry written;
        bool replaced = false;
        const std::string problem = encode_entry(entry, options, written, replaced);
        if (replaced)
            ++result.replaced_texts;
        // The caller's texts are used up, even for entries with a problem, so the same list cannot
        // be built from twice. The headwords stay, as sorting and messages still need them.
        entry.text = std::u16string();
        if (problem.empty()) {
            encoded.push_back(std::move(written));
            // Points into the caller's vector, which must therefore not grow or be reordered
            // before the build ends.
            sources.push_back(&entry);
            continue;
        }
        result.problems.push_back(describe_problem(entry, problem));
        // Without skip_bad the first problem ends the build. Its reason is then in
        // result.problems, not in error.
        if (!options.skip_bad)
            return false;
    }
    if (encoded.empty()) {
        error = "no entry to write";
        return false;
    }
    // Done before writing, because the same option also tells the writers to keep the order they
    // are given.
    if (options.order_by_text)
        order_by_text(encoded, sources);
    // Passes a copy, so that encoded is still whole for the search below if the writer refuses.
    if (write_entries(encoded, options, result.file_bytes, error)) {
        result.written = static_cast<long>(encoded.size());
        return true;
    }
    // Find the entries the writer refuses, one by one, to name their lines.
    std::vector<WriterEntry> kept;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const std::string refusal = writer_refusal(encoded[i], options);
        if (refusal.empty()) {
            kept.push_back(std::move(encoded[i]));
            continue;
        }
        result.problems.push_back(describe_problem(*sources[i], quoted_refusal(sources[i]->headword, refusal)));
        if (!options.skip_bad)
            return false;
    }
    // Nothing to blame on one entry: the whole dictionary does not fit.
    if (kept.size() == encoded.size() || kept.empty()) {
        if (kept.empty())
            error = "no entry to write";
        // If no single entry was refused, error still holds the writer's own reason from the first
        // try.
        return false;
    }
    // Counted before the move below empties the list. Of 5 entries with 1 refused, 4 are written
    // and result.written is 4.
    const long kept_count = static_cast<long>(kept.size());
    if (!write_entries(std::move(kept), options, result.file_bytes, error))
        return false;
    result.written = kept_count;
    return true;
}
