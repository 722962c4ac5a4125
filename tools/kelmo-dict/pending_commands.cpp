// Placeholders until the settings commands are merged.
#include <cstdio>

#include "commands.h"

// Prints to standard error and returns the usage status, so a script calling one of these commands
// does not take it for success.
static int not_yet(const char* name) {
    std::fprintf(stderr, "kelmo-dict: %s is not available yet\n", name);
    return EXIT_USAGE;
}

int run_register(int, char**) { return not_yet("register"); }
int run_select(int, char**) { return not_yet("select"); }
int run_unregister(int, char**) { return not_yet("unregister"); }
int run_list(int, char**) { return not_yet("list"); }
