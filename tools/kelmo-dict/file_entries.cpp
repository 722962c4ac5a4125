/*
 * Opens a dictionary file, settles how to read it and passes its decoded entries to a caller's
 * sink. map_dictionary_file comes first, as it fills the mapping and the choice that
 * walk_dictionary_file needs. The walk sets up one visitor whose callbacks decode, count, report
 * and release pages, then checks the kind of file, reads its layout and runs the KDIC or PDIC
 * walker. Damage met on the way is only reported and counted, so a caller must look at the counts
 * even when the walk returns true.
 */
#include "kelmo-dict/file_entries.h"

#include "dictionary/dictionary.h"
#include "dictionary/entry_walk.h"
#include "dictionary/pdic_format.h"
#include "dictionary/stored_text.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// Pages of the file are given back after every this many bytes walked.
constexpr std::uint64_t RELEASE_STEP = 8 << 20;

// What a word-list line can carry as its headword, and so what either
// output of a dictionary's entries keeps.
bool is_listable_headword(std::u16string_view headword)
{
    return !headword.empty() && headword.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

StoredCoding coding_of(std::int32_t encoding)
{
    // Every encoding but ENCODING_JAPANESE is read as western.
    return encoding == ENCODING_JAPANESE ? StoredCoding::shift_jis : StoredCoding::western;
}

}  // namespace

// Only a bad choice of options prints the usage line; a file that cannot be opened gets just its
// reason. Detection needs the mapped bytes, so it runs last.
bool map_dictionary_file(const ParsedOptions& parsed, const std::string& path, const Command& command, MappedFile& file,
                         DictionaryChoice& choice)
{
    std::string error;
    if (!read_dictionary_choice(parsed, path, choice, error)) {
        report_error(error);
        print_command_usage(command);
        return false;
    }
    if (!file.open(path, error)) {
        report_error(path, error);
        return false;
    }
    apply_detection(parsed, file.data(), file.size(), choice);
    return true;
}

bool walk_dictionary_file(const std::string& path, const MappedFile& file, const DictionaryChoice& choice,
                          const EntrySink& sink, ProgressLine& progress, WalkCounts& counts)
{
    const unsigned char* data = file.data();
    const std::size_t size = file.size();
    std::uint64_t released = 0;
    counts = WalkCounts{};
    std::string error;
    // The callbacks capture these two and part by reference, so they use the values set further
    // down, once the layout is known.
    StoredCoding headwords = coding_of(choice.index_encoding);
    StoredCoding texts = coding_of(choice.term_encoding);
    const char* part = "block";
    WalkVisitor visitor;
    std::u16string headword, text;
    visitor.entries = [&](std::uint32_t, const std::vector<RawEntry>& entries) {
        for (const RawEntry& entry : entries) {
            decode_stored_text(entry.headword, headwords, headword);
            ++counts.entries;
            if (!is_listable_headword(headword)) {
                ++counts.skipped_entries;
                progress.finish();
                report_error(path, "an entry whose headword is empty or holds a TAB or a line break (skipped)");
                continue;
            }
            decode_stored_text(entry.text, texts, text);
            // The views point into strings the next entry reuses, so a sink must copy what it
            // wants to keep.
            sink(headword, text);
        }
    };
    visitor.problem = [&](std::uint32_t number, const std::string& reason) {
        ++counts.skipped_parts;
        progress.finish();
        report_error(path, std::string(part) + " " + std::to_string(number) + " " + reason + " (skipped)");
    };
    visitor.file_problem = [&](const std::string& reason) {
        ++counts.skipped_parts;
        progress.finish();
        report_error(path, reason);
    };
    visitor.progress = [&](std::uint64_t done, std::uint64_t total) {
        progress.update(counts.entries, done, total);
        // With steps of 8 MiB, done values of 3, 9, 15 and 18 MiB release pages at 9 and 18: 15 is
        // still below 9 + 8.
        if (done >= released + RELEASE_STEP) {
            released = done;
            file.release_before(static_cast<std::size_t>(done));
        }
    };

    if (const char* problem = kind_mismatch(detect_file_kind(data, size), choice.type)) {
        report_error(path, problem);
        return false;
    }
    if (choice.type == DICTIONARY_KDIC) {
        KdicLayout layout;
        if (!read_kdic_layout(data, size, layout, error)) {
            report_error(path, error);
            return false;
        }
        part = "record";
        walk_kdic_entries(data, size, layout, visitor);
    } else {
        PdicLayout layout;
        if (!read_pdic_layout(data, size, layout, error)) {
            report_error(path, error);
            return false;
        }
        // Generation 5 overrides the chosen encodings, for headwords and texts alike.
        if (layout.generation == PDIC_GENERATION_5)
            headwords = texts = StoredCoding::bocu1;
        walk_pdic_entries(data, size, layout, visitor);
    }
    progress.finish();
    return true;
}
