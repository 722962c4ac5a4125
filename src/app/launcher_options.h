// The command line of kelmo: its own options, and nothing else.
#pragma once

#include <string>

struct LauncherOptions {
    enum class Action { run, help, version, usage_error };
    Action action = Action::run;
    std::string data_dir;  // empty: the per-user data folder
    int scale = 0;         // device pixels per desktop pixel; 0 chooses from the screen
    std::string error;     // what was wrong, for usage_error
};

inline constexpr const char* LAUNCHER_USAGE = "usage: kelmo [--data-dir DIR] [--scale N] [--help] [--version]\n";
// The largest whole scale --scale takes.
inline constexpr int LARGEST_SCALE = 8;

LauncherOptions read_launcher_options(int argc, const char* const* argv);
