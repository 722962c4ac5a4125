// kelmo-dict: one executable, one subcommand per job, in the style of git.
#include <cstdio>
#include <cstring>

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
    const int status = run(argc, argv);
    // Output that never arrived is a failure, whatever the command did.
    return standard_output_ok() ? status : EXIT_USAGE;
}
