// kelmo-dict search: the searches beyond lookup's one word, over headwords
// (prefix, wildcards, fuzzy) and over the entries' texts (a fixed string or
// a regular expression), in files or in the registered dictionaries.
#include <string>
#include <vector>

#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/search_options.h"
#include "kelmo-dict/search_runner.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/wide_string.h"

namespace {

// Pairs an option name, without its leading dashes, with the mode it selects.
struct ModeOption {
    const char* name;
    SearchMode mode;
};

// run_search reads this table twice: once to declare the options and once to see which were given,
// so a new row is accepted and acted on without further code there. The list of modes in its error
// message and the help text in search_help.h are written by hand and must be changed along with
// it.
constexpr ModeOption MODES[] = {{"prefix", SearchMode::prefix},
                                {"glob", SearchMode::glob},
                                {"fuzzy", SearchMode::fuzzy},
                                {"text", SearchMode::text},
                                {"regex", SearchMode::regex}};

}  // namespace

// Works in three steps: declare and parse the options, fill one SearchRequest from them, then
// build the list of dictionaries to search. The usage checks on modes, pattern and output form
// come before the targets are built, and the first one that fails ends the command.
int run_search(int argc, char** argv)
{
    std::vector<OptionSpec> specs = {{"json", false}, {"count", false}};
    for (const ModeOption& mode : MODES)
        specs.push_back({mode.name, false});
    add_search_option_specs(specs);
    add_registered_option_specs(specs);
    add_dictionary_option_specs(specs);
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return usage_error("search", error);

    SearchRequest request;
    // Counting the modes, rather than stopping at the first, is what catches two at once: --prefix
    // --glob gives 2 and is refused, as is 0 when none was given. Past the check below,
    // request.mode was set exactly once.
    int modes = 0;
    for (const ModeOption& mode : MODES) {
        if (parsed.has(mode.name)) {
            request.mode = mode.mode;
            ++modes;
        }
    }
    if (modes != 1)
        return usage_error("search", "search needs one MODE: --prefix, --glob, --fuzzy, --text or --regex");
    if (parsed.positionals.empty())
        return usage_error("search", "search needs a PATTERN");
    if (parsed.has("json") && parsed.has("count"))
        return usage_error("search", "--json and --count cannot be combined");
    if (!read_search_options(parsed, request, error))
        return usage_error("search", error);
    request.pattern = utf8_to_utf16(parsed.positionals[0]);
    request.counting = parsed.has("count");
    request.ends_process = true;

    // Files where the usage puts them; never a guess from the file system.
    std::vector<DictionaryTarget> targets;
    // This has to come before the branch below, which looks at FILE arguments first and would
    // otherwise silently ignore --dict or --all.
    if (names_registered(parsed) && parsed.positionals.size() > 1)
        return usage_error("search", "FILE arguments and --dict or --all cannot be combined");
    // The first positional is the pattern, so files start at index 1: for `--glob 'ab*' x y` there
    // are three positionals and two targets. With the pattern alone the targets come from the
    // registered dictionaries.
    if (parsed.positionals.size() > 1) {
        for (std::size_t i = 1; i < parsed.positionals.size(); ++i) {
            DictionaryTarget target;
            // A file has no registered name, so its path as typed serves as the label shown in the
            // output.
            target.label = target.path = parsed.positionals[i];
            // The choice is read afresh for each file from the same options; one file that fails
            // ends the command before anything is searched.
            if (!read_dictionary_choice(parsed, target.path, target.choice, error))
                return usage_error("search", error);
            targets.push_back(target);
        }
    } else if (!registered_targets(parsed, true, targets)) {
        return EXIT_USAGE;
    }

    // --json and --count were refused together above, so the order of these tests does not matter.
    const SearchOutput form = parsed.has("json")    ? SearchOutput::json
                              : parsed.has("count") ? SearchOutput::count
                                                    : SearchOutput::text;
    // A lone FILE prints without labels, while two files, or a single registered dictionary, print
    // with them. targets[0] is read when there are fewer than two targets, so the list must hold
    // at least one here; the FILE branch adds one for each argument after the pattern.
    SearchPrinter printer(form, targets.size() > 1 || targets[0].registered);
    return run_search_request(targets, request, parsed, printer);
}
