// kelmo-dict import: word lists from the dictionaries Debian packages, so that
// real dictionaries can be built and tested.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_table.h"
#include "commands.h"
#include "dictd_import.h"
#include "edict_import.h"
#include "host_files.h"
#include "option_parser.h"
#include "progress_line.h"
#include "tool_messages.h"

namespace {

int usage_error(const std::string& reason) {
    report_error(reason);
    print_command_usage(*find_command("import"));
    return EXIT_USAGE;
}

bool import_source(const std::vector<std::string>& arguments, std::string& word_list, ImportCounts& counts,
                   ProgressLine& progress, int& status) {
    const ImportProgress report = [&progress](long entries, std::size_t done, std::size_t total) {
        progress.update(static_cast<std::uint64_t>(entries), done, total);
    };
    const std::string& kind = arguments[0];
    if (kind == "edict") {
        if (arguments.size() != 2) {
            status = usage_error("import edict needs one FILE");
            return false;
        }
        std::string content;
        if (!read_host_file(arguments[1], content)) return false;
        counts = import_edict(content, word_list, report);
        return true;
    }
    if (kind == "dictd") {
        if (arguments.size() != 3) {
            status = usage_error("import dictd needs an INDEX and a DICT file");
            return false;
        }
        std::string index, packed, data, error;
        if (!read_host_file(arguments[1], index) || !read_host_file(arguments[2], packed)) return false;
        if (!read_dictd_data(packed, data, error)) {
            report_error(arguments[2], error);
            return false;
        }
        counts = import_dictd(index, data, word_list, report);
        return true;
    }
    status = usage_error("unknown source '" + kind + "' (edict or dictd)");
    return false;
}

}  // namespace

int run_import(int argc, char** argv) {
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, {{"output", true}, {"quiet", false}}, parsed, error)) return usage_error(error);
    if (parsed.positionals.empty()) return usage_error("import needs a source: edict or dictd");

    std::string word_list;
    ImportCounts counts;
    int status = EXIT_USAGE;
    ProgressLine progress("imported", parsed.has("quiet"));
    const bool imported = import_source(parsed.positionals, word_list, counts, progress, status);
    progress.finish();
    if (!imported) return status;

    if (auto output = parsed.value("output")) {
        std::FILE* out = std::fopen(output->c_str(), "wb");
        if (!out) {
            report_error(*output, std::strerror(errno));
            return EXIT_USAGE;
        }
        const bool written = write_all(out, word_list, *output);
        if (std::fclose(out) != 0 || !written) return EXIT_USAGE;
    } else if (!write_all(stdout, word_list, "standard output")) {
        return EXIT_USAGE;
    }
    std::fprintf(stderr, "kelmo-dict: %ld entries imported, %ld left out\n", counts.entries, counts.skipped);
    return EXIT_OK;
}
