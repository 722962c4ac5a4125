// kelmo-dict shell (and kelmo-dict alone on a terminal): words read with line
// editing and history, looked up or searched in every dictionary at once.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <editline/readline.h>

#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/registered_lookup.h"
#include "kelmo-dict/search_options.h"
#include "kelmo-dict/search_runner.h"
#include "kelmo-dict/shell_line.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/wide_string.h"

namespace {

// The limit given to stifle_history; beyond it the oldest lines are dropped.
constexpr int HISTORY_LINES = 1000;

// Set by Ctrl+C; a running search checks it between pieces of its work.
std::atomic<bool> interrupted{false};

// Only stores a flag, because a signal handler may do very little; the search and the prompt loop
// act on it later.
void on_interrupt(int)
{
    interrupted.store(true);
}

// Ctrl+C cancels instead of ending the process; no SA_RESTART, so a wait
// for the terminal returns at once.
void catch_interrupts()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

// $XDG_STATE_HOME/kelmo/history, else ~/.local/state/kelmo/history; the
// folder is made the user's own (0700). Empty when there is no home.
std::string history_file()
{
    std::string state;
    // Only an absolute path counts: a relative or empty XDG_STATE_HOME is passed over in favour of
    // HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        state = std::string(home) + "/.local/state";
    else
        return {};
    std::string folder;
    // Makes each missing parent in turn, starting at 1 to step over the leading slash: for
    // "/home/u/.local/state" it tries "/home", "/home/u", "/home/u/.local" and then the whole
    // path. Results are ignored, as the upper folders usually exist; a real failure shows at the
    // mkdir of the last folder.
    for (std::size_t at = 1; at <= state.size(); ++at) {
        if (at == state.size() || state[at] == '/') {
            folder = state.substr(0, at);
            ::mkdir(folder.c_str(), 0700);
        }
    }
    folder = state + "/kelmo";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return folder + "/history";
}

struct Shell {
    std::vector<DictionaryTarget> targets;
    ParsedOptions parsed;
    SearchRequest base;
    LabelledLookups lookups;

    void answer(const ShellQuery& query)
    {
        if (query.ask == ShellAsk::lookup) {
            std::string out;
            if (!lookups.look_up(query.pattern, false, out))
                out += "(not found)\n";
            write_standard_output(out + "\n");
            return;
        }
        // A fresh copy of the options from the command line, so one query's pattern and mode do
        // not carry over to the next.
        SearchRequest request = base;
        request.pattern = query.pattern;
        // Whatever is neither fuzzy nor text becomes a glob; lookups returned above, and empty
        // lines are dropped by run_shell.
        request.mode = query.ask == ShellAsk::fuzzy ? SearchMode::fuzzy
                       : query.ask == ShellAsk::text ? SearchMode::text
                                                     : SearchMode::glob;
        SearchPrinter printer(SearchOutput::text, true);
        interrupted.store(false);
        const int status = run_search_request(targets, request, parsed, printer, &interrupted);
        // Results still held by the printer must go out before the closing remark below.
        printer.flush();
        // Reads and clears the flag in one step. It is tested before the status, so a search
        // stopped before its first match says "cancelled" and not "nothing found".
        if (interrupted.exchange(false))
            write_standard_output("(cancelled)\n");
        else if (status == EXIT_NOT_FOUND)
            write_standard_output("(nothing found)\n");
        write_standard_output("\n");
    }
};

}  // namespace

int run_shell(int argc, char** argv)
{
    Shell shell;
    std::vector<OptionSpec> specs;
    add_search_option_specs(specs);
    add_registered_option_specs(specs);
    add_dictionary_option_specs(specs);
    std::string error;
    if (!parse_options(argc, argv, 1, specs, shell.parsed, error))
        return usage_error("shell", error);
    if (!read_search_options(shell.parsed, shell.base, error))
        return usage_error("shell", error);
    const ParsedOptions& parsed = shell.parsed;
    if (names_registered(parsed) && !parsed.positionals.empty())
        return usage_error("shell", "FILE arguments and --dict or --all cannot be combined");
    for (const std::string& path : parsed.positionals) {
        DictionaryTarget target;
        target.label = target.path = path;
        if (!choose_from_content(parsed, path, target.choice, error))
            return usage_error("shell", error);
        shell.targets.push_back(target);
    }
    // Registered dictionaries are used only when no FILE was named.
    if (parsed.positionals.empty() && !registered_targets(parsed, true, shell.targets))
        return EXIT_USAGE;
    // Opened once for the whole session, after the target list is complete, so each word typed
    // reuses the same lookups.
    shell.lookups.open(shell.targets);

    const std::string history = history_file();
    using_history();
    stifle_history(HISTORY_LINES);
    if (!history.empty())
        read_history(history.c_str());
    // Installed only now, so that Ctrl+C while the dictionaries are being opened still ends the
    // process.
    catch_interrupts();
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    for (;;) {
        // A leftover flag would make the end of input look like a Ctrl+C at the prompt, and the
        // loop would go round again instead of leaving.
        interrupted.store(false);
        char* line = readline(terminal ? "kelmo> " : "");
        if (!line) {
            // Ctrl+C at the prompt drops the line; Ctrl+D (or the input's
            // end) leaves.
            if (interrupted.exchange(false)) {
                write_standard_output("\n");
                continue;
            }
            break;
        }
        // readline's buffer belongs to the caller; copying and freeing it at once spares every
        // later exit from the loop body that duty.
        const std::string typed = line;
        std::free(line);
        const ShellQuery query = parse_shell_line(utf8_to_utf16(typed));
        if (query.ask == ShellAsk::nothing)
            continue;
        // Added before the answer, so a cancelled search can still be recalled; lines that ask
        // nothing are left out.
        add_history(typed.c_str());
        shell.answer(query);
        // With nowhere to print answers the loop ends, but still passes through the saving of the
        // history below.
        if (!standard_output_ok())
            break;
    }
    // Ctrl+D leaves the cursor after the prompt; this moves it to a line of its own.
    if (terminal)
        write_standard_output("\n");
    if (!history.empty())
        write_history(history.c_str());
    return standard_output_ok() ? EXIT_OK : EXIT_USAGE;
}
