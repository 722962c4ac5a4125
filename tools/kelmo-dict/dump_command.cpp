// kelmo-dict dump: every entry of a PDIC or KDIC file as the word list that
// build reads, in file order.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dump_line.h"
#include "kelmo-dict/file_entries.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// Lines go out in pieces of this size.
constexpr std::size_t FLUSH_BYTES = 1 << 20;

}  // namespace

// Streams the entries through one buffer to standard output or the chosen file. EXIT_USAGE stands
// for bad options and for failed reading or writing alike; EXIT_DAMAGED means the list was
// written, but without the parts or entries the walk skipped.
int run_dump(int argc, char** argv)
{
    std::vector<OptionSpec> specs = {{"output", true}, {"quiet", false}};
    add_dictionary_option_specs(specs);
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return usage_error("dump", error);
    if (parsed.positionals.size() != 1)
        return usage_error("dump", "dump needs one dictionary FILE");
    const std::string& path = parsed.positionals[0];
    DictionaryChoice choice;
    MappedFile file;
    if (!map_dictionary_file(parsed, path, *find_command("dump"), file, choice))
        return EXIT_USAGE;

    const auto output = parsed.value("output");
    // Checked before the walk, so that naming the dictionary itself as the output is refused
    // before a byte is written.
    if (output && !check_output_file(*output, {path}))
        return EXIT_USAGE;
    std::optional<OutputFile> saved;
    if (output)
        saved.emplace(*output);
    // Standard output or the file, whichever the lines go to.
    const auto write = [&saved](std::string_view bytes) {
        return saved ? saved->write(bytes) : write_standard_output(bytes);
    };
    LineBuffer lines;
    bool written = true;
    WalkCounts counts;
    ProgressLine progress("dumped", parsed.has("quiet"));
    const bool walked = walk_dictionary_file(
        path, file, choice,
        [&](std::u16string_view headword, std::u16string_view text) {
            // The walk passes only headwords a line can carry: this fails
            // only when memory runs out.
            if (written && !append_dump_line(lines, headword, text)) {
                progress.finish();
                report_error("out of memory");
                written = false;
            }
            // The sink returns nothing and cannot stop the walk: after a failure the remaining
            // entries still arrive and are dropped here.
            if (!written)
                return;
            // Lines are appended whole, so a piece may run past FLUSH_BYTES. clear keeps the
            // memory for the next piece.
            if (lines.size() >= FLUSH_BYTES && written) {
                written = write(lines.view());
                lines.clear();
            }
        },
        progress, counts);
    if (!walked)
        return EXIT_USAGE;
    // The last piece goes out here, even when it is empty. commit runs only after every write has
    // succeeded; the returns above leave the file uncommitted.
    if (!written || !write(lines.view()) || (saved && !saved->commit()))
        return EXIT_USAGE;
    const std::uint64_t skipped = counts.skipped_parts + counts.skipped_entries;
    if (skipped > 0) {
        // counts.entries includes the skipped ones: 100 entries with 2 skipped make 98 dumped.
        report_error(path, std::to_string(counts.entries - counts.skipped_entries) + " entries dumped, " +
                               std::to_string(counts.skipped_parts) + " damaged parts and " +
                               std::to_string(counts.skipped_entries) + " entries skipped");
        return EXIT_DAMAGED;
    }
    return EXIT_OK;
}
