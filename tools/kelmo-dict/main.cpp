// kelmo-dict: one executable, one subcommand per job, in the style of git.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/tool_messages.h"

// "--help" or "-h" before any "--" asks for the command's help, whatever else
// is on the line.
static bool asks_for_help(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

static int run(int argc, char** argv)
{
    // Alone on a terminal the tool is interactive; in a script it says how
    // it is used.
    if (argc < 2 && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))
        return run_shell(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelmo-dict COMMAND [ARGUMENTS] (see \"kelmo-dict help\")\n");
        return EXIT_USAGE;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        print_overview();
        return EXIT_OK;
    }
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
        std::printf("kelmo-dict %s\n", KELMO_VERSION);
        return EXIT_OK;
    }
    const Command* command = find_command(argv[1]);
    if (!command) {
        report_error("unknown command '" + shown_input(argv[1]) + "' (see \"kelmo-dict help\")");
        return EXIT_USAGE;
    }
    if (asks_for_help(argc - 1, argv + 1)) {
        print_command_help(*command);
        return EXIT_OK;
    }
    return command->run(argc - 1, argv + 1);
}

int main(int argc, char** argv)
{
    int status = EXIT_USAGE;
    // The library throws only when memory runs out (or a limit on it is
    // met): that ends the command with one line, as any other failure.
    try {
        status = run(argc, argv);
    } catch (const std::bad_alloc&) {
        report_error("out of memory");
        return EXIT_USAGE;
    } catch (const std::exception& failure) {
        report_error(failure.what());
        return EXIT_USAGE;
    }
    // Output that never arrived is a failure, whatever the command did,
    // unless it was only the receipt of a change already saved.
    return command_status_stands() ? status : EXIT_USAGE;
}
