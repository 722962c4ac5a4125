// The subcommands with their usage texts, for dispatch and for help.
#pragma once

#include <string_view>

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* synopsis;  // the arguments after the name
    const char* summary;   // one line for the overview
    const char* details;   // options and notes for "<command> --help"
};

const Command* find_command(std::string_view name);
// "usage: kelmo-dict NAME SYNOPSIS" and the details, on standard output.
void print_command_help(const Command& command);
// The one-line usage, on standard error, after a usage error.
void print_command_usage(const Command& command);
// "kelmo-dict: reason" and the named command's usage on standard error;
// returns EXIT_USAGE.
int usage_error(std::string_view command, std::string_view reason);
// The list of commands.
void print_overview();
// The manual page, in roff, from the same table.
void print_manual();
