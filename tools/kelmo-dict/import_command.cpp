// kelmo-dict import: word lists from the dictionaries Debian packages, so that
// real dictionaries can be built and tested.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/dictd_data.h"
#include "kelmo-dict/dictd_import.h"
#include "kelmo-dict/edict_import.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// The size of an open file, 0 when it has none (a device, a pipe).
std::size_t file_size(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// Reads the source named by the arguments into `sink`. False when it cannot
// be read (and said why, or set `status` for a usage error); `subject` is
// the file whose lines the counts name.
bool import_source(const std::vector<std::string>& arguments, const WordListSink& sink, ImportCounts& counts,
                   ProgressLine& progress, int& status, std::string& subject)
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
        subject = arguments[1];
        const int fd = open_host_file(arguments[1]);
        if (fd < 0)
            return false;
        LineReader lines(fd, WORD_LIST_LINE_BYTES, LineEnds::any);
        std::string error;
        const bool imported = import_edict(lines, sink, counts, error, report, file_size(fd));
        ::close(fd);
        if (!imported && !error.empty()) {
            progress.finish();
            report_error(arguments[1], error);
        }
        return imported;
    }
    if (kind == "dictd") {
        if (arguments.size() != 3) {
            status = usage_error("import", "import dictd needs an INDEX and a DICT file");
            return false;
        }
        subject = arguments[1];
        const int index_fd = open_host_file(arguments[1]);
        if (index_fd < 0)
            return false;
        const int data_fd = open_host_file(arguments[2]);
        if (data_fd < 0) {
            ::close(index_fd);
            return false;
        }
        std::string error;
        DictdData data;
        DictdFailure failure = DictdFailure::data;
        if (data.open(data_fd, error)) {
            LineReader index(index_fd, DICTD_INDEX_LINE_BYTES, LineEnds::lf);
            failure = import_dictd(index, data, sink, counts, error, report, file_size(index_fd));
        }
        ::close(index_fd);
        ::close(data_fd);
        if (failure == DictdFailure::index || failure == DictdFailure::data) {
            progress.finish();
            report_error(arguments[failure == DictdFailure::index ? 1 : 2], error);
        }
        return failure == DictdFailure::none;
    }
    status = usage_error("import", "unknown source '" + shown_input(kind) + "' (edict or dictd)");
    return false;
}

}  // namespace

int run_import(int argc, char** argv)
{
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, {{"output", true}, {"quiet", false}}, parsed, error))
        return usage_error("import", error);
    if (parsed.positionals.empty())
        return usage_error("import", "import needs a source: edict or dictd");

    const auto output = parsed.value("output");
    const std::vector<std::string> sources(parsed.positionals.begin() + 1, parsed.positionals.end());
    if (output && !check_output_file(*output, sources))
        return EXIT_USAGE;

    // The lines go out as they are made: to a sibling of OUTPUT, renamed
    // over it only when the import found entries, or to standard output.
    std::optional<OutputFile> saved;
    if (output)
        saved.emplace(*output);
    const WordListSink sink = [&saved](std::string_view lines) {
        return saved ? saved->write(lines) : write_standard_output(lines);
    };
    ImportCounts counts;
    std::string subject;
    int status = EXIT_USAGE;
    ProgressLine progress("imported", parsed.has("quiet"));
    const bool imported = import_source(parsed.positionals, sink, counts, progress, status, subject);
    progress.finish();
    if (!imported)
        return status;
    // An empty list would only fail later, in build.
    if (counts.entries == 0) {
        std::string why = "no entry found (" + std::to_string(counts.skipped) + " left out";
        if (!counts.left_out.empty())
            why += "; the first at " + counts.left_out.front();
        report_error(subject, why + ")");
        return EXIT_USAGE;
    }
    report_left_out(subject, counts.left_out, static_cast<std::size_t>(counts.with_reason));
    if (saved && !saved->commit())
        return EXIT_USAGE;
    std::fprintf(stderr, "kelmo-dict: %ld entries imported, %ld left out\n", counts.entries, counts.skipped);
    return EXIT_OK;
}
