// kelmo-dict import: word lists from the dictionaries Debian packages, so that
// real dictionaries can be built and tested.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/dictd_import.h"
#include "kelmo-dict/edict_import.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// Runs the import for the source named by the first argument, which the caller has checked to
// exist. status is set only for usage errors; other failures are reported here and leave the
// caller's value in place.
bool import_source(const std::vector<std::string>& arguments, std::string& word_list, ImportCounts& counts,
                   ProgressLine& progress, int& status)
{
    const ImportProgress report = [&progress](long entries, std::size_t done, std::size_t total) {
        progress.update(static_cast<std::uint64_t>(entries), done, total);
    };
    const std::string& kind = arguments[0];
    if (kind == "edict") {
        if (arguments.size() != 2) {
            status = usage_error("import", "import edict needs one FILE");
            return false;
        }
        const int fd = open_host_file(arguments[1]);
        if (fd < 0)
            return false;
        struct stat info {};
        // A total of 0 stands for an unknown size, when fstat fails or gives no positive size.
        const std::size_t total =
            ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
        // The limit is what makes import_edict see an overlong line as cut. The reader works on
        // fd, which therefore stays open until the import has returned, and is then closed whether
        // it succeeded or not.
        LineReader lines(fd, WORD_LIST_LINE_BYTES, LineEnds::any);
        std::string error;
        const bool imported = import_edict(lines, word_list, counts, error, report, total);
        ::close(fd);
        if (!imported)
            report_error(arguments[1], error);
        return imported;
    }
    if (kind == "dictd") {
        if (arguments.size() != 3) {
            status = usage_error("import", "import dictd needs an INDEX and a DICT file");
            return false;
        }
        std::string index, packed, data, error;
        // Each read reports its own failure, and the second file is not read if the first one
        // fails.
        if (!read_host_file(arguments[1], index) || !read_host_file(arguments[2], packed))
            return false;
        if (!read_dictd_data(packed, data, error)) {
            report_error(arguments[2], error);
            return false;
        }
        // This gives back counts and no failure, so an index without usable entries shows up as
        // zero entries in run_import.
        counts = import_dictd(index, data, word_list, report);
        return true;
    }
    status = usage_error("import", "unknown source '" + shown_input(kind) + "' (edict or dictd)");
    return false;
}

}  // namespace

// Builds the whole word list in memory and writes it in one go at the end, so a failed or empty
// import leaves an existing output file as it was.
int run_import(int argc, char** argv)
{
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, {{"output", true}, {"quiet", false}}, parsed, error))
        return usage_error("import", error);
    if (parsed.positionals.empty())
        return usage_error("import", "import needs a source: edict or dictd");

    const auto output = parsed.value("output");
    // The first positional is the source kind; the rest are the input files, none of which may be
    // the output. This is checked before the import, so a long run does not end in a refusal.
    const std::vector<std::string> sources(parsed.positionals.begin() + 1, parsed.positionals.end());
    if (output && !check_output_file(*output, sources))
        return EXIT_USAGE;

    std::string word_list;
    ImportCounts counts;
    // Stands for the failures that import_source reports without setting a status.
    int status = EXIT_USAGE;
    ProgressLine progress("imported", parsed.has("quiet"));
    const bool imported = import_source(parsed.positionals, word_list, counts, progress, status);
    progress.finish();
    if (!imported)
        return status;
    // An empty list would only fail later, in build.
    if (counts.entries == 0) {
        report_error(parsed.positionals.size() > 1 ? parsed.positionals[1] : parsed.positionals[0],
                     "no entry found (" + std::to_string(counts.skipped) + " left out)");
        return EXIT_NOT_FOUND;
    }
    // Without the output option the list goes to standard output. Both writers report their own
    // failures.
    if (output ? !write_output_file(*output, word_list) : !write_standard_output(word_list))
        return EXIT_USAGE;
    // The summary goes to standard error because standard output may be carrying the list.
    std::fprintf(stderr, "kelmo-dict: %ld entries imported, %ld left out\n", counts.entries, counts.skipped);
    return EXIT_OK;
}
