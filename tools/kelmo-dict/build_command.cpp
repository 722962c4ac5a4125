// kelmo-dict build: a dictionary file from a word list, written whole or not
// at all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/word_list.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/dictionary_build.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/streamed_build.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// The option's value as a count of `least` to `most` bytes, when given.
bool read_byte_count(const ParsedOptions& parsed, const std::string& name, long least, long most, long& value,
                     std::string& error)
{
    // A missing option returns true with value untouched, so the caller puts the default there
    // beforehand.
    const auto text = parsed.value(name);
    if (!text)
        return true;
    char* end = nullptr;
    const long number = std::strtol(text->c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so "12k" leaves end on the k and is
    // refused. An empty text also leaves end on a NUL and needs its own test. A number too large
    // for long comes back as LONG_MAX and fails the upper bound.
    if (text->empty() || *end != '\0' || number < least || number > most) {
        error =
            "--" + name + " must be a number of bytes from " + std::to_string(least) + " to " + std::to_string(most);
        return false;
    }
    value = number;
    return true;
}

// Turns the parsed options into BuildOptions and refuses combinations the chosen format has no use
// for. On false, options may be half filled, so the caller must give up on it.
bool read_build_options(const ParsedOptions& parsed, BuildOptions& options, std::string& error)
{
    // The format is settled first because the checks below depend on it.
    const std::string format = parsed.value("format").value_or("pdic5");
    if (format == "pdic4") {
        options.format = BuildFormat::pdic4;
    } else if (format == "pdic5") {
        options.format = BuildFormat::pdic5;
    } else if (format == "kdic") {
        options.format = BuildFormat::kdic;
    } else {
        error = "unknown format '" + shown_input(format) + "' (pdic4, pdic5 or kdic)";
        return false;
    }
    // For pdic5 the option is refused whatever its value, even one that is valid for the other
    // formats.
    if (auto encoding = parsed.value("encoding")) {
        if (options.format == BuildFormat::pdic5) {
            error = "--encoding does not apply to pdic5, which is always BOCU-1";
            return false;
        }
        if (*encoding != "western" && *encoding != "japanese") {
            error = "unknown encoding '" + shown_input(*encoding) + "' (western or japanese)";
            return false;
        }
        options.japanese = *encoding == "japanese";
    }
    const bool pdic = options.format != BuildFormat::kdic;
    // The test is on presence, not value: giving the default block size with kdic is an error too.
    if (!pdic && (parsed.has("block-size") || parsed.has("wide-block-numbers"))) {
        error = "--block-size and --wide-block-numbers apply to PDIC formats only";
        return false;
    }
    // Starts from the default, so without the option the same number goes back in. The range is
    // checked on the long, before the cast to int, so an oversized number is refused and not cut
    // short.
    long block_size = options.block_size;
    if (!read_byte_count(parsed, "block-size", PDIC_MIN_BLOCK_SIZE, PDIC_MAX_BLOCK_SIZE, block_size, error))
        return false;
    options.block_size = static_cast<int>(block_size);
    if (pdic && parsed.has("record-size")) {
        error = "--record-size applies to kdic only";
        return false;
    }
    long record_size = static_cast<long>(options.record_size);
    // Both bounds are allowed: 1 and 65536 pass, 0 and 65537 are refused.
    if (!read_byte_count(parsed, "record-size", 1, 65536, record_size, error))
        return false;
    options.record_size = static_cast<std::size_t>(record_size);
    options.wide_block_numbers = parsed.has("wide-block-numbers");
    options.skip_bad = parsed.has("skip-bad");
    options.replace_unencodable = parsed.has("replace-unencodable");
    if (auto order = parsed.value("order")) {
        if (*order != "bytes" && *order != "text") {
            error = "unknown order '" + shown_input(*order) + "' (bytes or text)";
            return false;
        }
        options.order_by_text = *order == "text";
    }
    return true;
}

}  // namespace

// Checks the arguments, streams the built bytes into an OutputFile and commits it only once the
// build has succeeded. Each failure returns before commit(), which is what keeps the output whole
// or absent.
int run_build(int argc, char** argv)
{
    // The flag says whether the option takes a value. Those marked true are read with value(), the
    // others only with has().
    const std::vector<OptionSpec> specs = {{"format", true},
                                           {"encoding", true},
                                           {"block-size", true},
                                           {"record-size", true},
                                           {"skip-bad", false},
                                           {"wide-block-numbers", false},
                                           {"replace-unencodable", false},
                                           {"order", true},
                                           {"quiet", false}};
    ParsedOptions parsed;
    std::string error;
    // Parsing starts at 1 because argv[0] is the command's own name.
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return usage_error("build", error);
    if (parsed.positionals.size() != 2)
        return usage_error("build", "build needs an INPUT word list and an OUTPUT file");
    const std::string& input = parsed.positionals[0];
    const std::string& output = parsed.positionals[1];
    BuildOptions options;
    if (!read_build_options(parsed, options, error))
        return usage_error("build", error);

    // Refused before the work, and checked again when the file is written.
    if (!check_output_file(output, {input}))
        return EXIT_USAGE;
    BuildResult result;
    ProgressLine progress("built", parsed.has("quiet"));
    // Tells a failure of the word list from one of the output, so that the message below names the
    // right file.
    bool input_error = false;
    OutputFile file(output);
    const bool built = build_streamed(input, options, result, progress, input_error, error,
                                      [&file](std::string_view bytes) { return file.write(bytes); });
    // Runs after success and failure alike, before the messages below.
    progress.finish();
    if (!built && input_error) {
        report_error(input, error);
        return EXIT_USAGE;
    }
    // The first few say what is wrong; the count says how much.
    if (options.skip_bad)
        report_left_out(input, result.problems, result.problems.size());
    // Picks one message for the failure. A failed write has already been reported; without
    // --skip-bad the first bad entry is the cause and is named against the input; anything else is
    // named against the output.
    if (!built) {
        if (file.failed())
            return EXIT_USAGE;  // and said why
        if (!options.skip_bad && !result.problems.empty())
            report_error(input, result.problems.front());
        else
            report_error(output, error);
        return EXIT_USAGE;
    }
    if (!file.commit())
        return EXIT_USAGE;
    // These notes come after the commit, so entries are called written only when the file is in
    // place. Entries left out do not change the exit status, which is still EXIT_OK.
    if (options.skip_bad)
        report_error(output, std::to_string(result.written) + " entries written, " +
                                 std::to_string(result.problems.size()) + " left out");
    if (result.widened_block_numbers)
        report_error(output, "4-byte block numbers, since the data blocks are more than 2-byte ones count");
    if (result.replaced_texts > 0)
        report_error(output, std::to_string(result.replaced_texts) +
                                 " texts with \"?\" for characters the encoding cannot hold");
    return EXIT_OK;
}
