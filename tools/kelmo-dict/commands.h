// The subcommands of kelmo-dict. Each takes the arguments after its own name
// (argv[0] is the command name) and returns the process exit status.
#pragma once

// Exit statuses shared by every command.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_NOT_FOUND = 1;  // a looked-up word has no entry
inline constexpr int EXIT_USAGE = 2;      // bad arguments or an unreadable file
inline constexpr int EXIT_DAMAGED = 1;    // parts of a file were skipped as damaged

int run_help(int argc, char** argv);
int run_lookup(int argc, char** argv);
int run_build(int argc, char** argv);
int run_import(int argc, char** argv);
int run_dump(int argc, char** argv);
int run_info(int argc, char** argv);
int run_export(int argc, char** argv);
// Setting.dat: register, select, unregister, list (registry_commands.cpp).
int run_register(int argc, char** argv);
int run_select(int argc, char** argv);
int run_unregister(int argc, char** argv);
int run_list(int argc, char** argv);
// search and the interactive mode (search_command.cpp, interactive_shell.cpp).
int run_search(int argc, char** argv);
int run_shell(int argc, char** argv);
