// kelmo: starts the window program on the platform layer.
//
//   kelmo [--data-dir DIR] [--scale N]
//
// DIR stands for the program's install folder, where Setting.dat lives; by
// default it is the per-user data folder. N shows each device pixel as N x N
// desktop pixels; by default the screen's size chooses it.
#include <cstdio>

#include "app/launcher_options.h"
#include "app/program_entry.h"
#include "platform/base/install_folder.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"

int main(int argc, char** argv)
{
    const LauncherOptions options = read_launcher_options(argc, argv);
    switch (options.action) {
    case LauncherOptions::Action::help: std::fputs(LAUNCHER_USAGE, stdout); return 0;
    case LauncherOptions::Action::version: std::printf("kelmo %s\n", KELMO_VERSION); return 0;
    case LauncherOptions::Action::usage_error:
        std::fprintf(stderr, "kelmo: %s\n%s", options.error.c_str(), LAUNCHER_USAGE);
        return 2;
    case LauncherOptions::Action::run: break;
    }
    if (!options.data_dir.empty())
        set_install_folder(options.data_dir);
    // As an installer would: the folder exists before Setting.dat is opened.
    if (!create_install_folder()) {
        std::fprintf(stderr, "kelmo: cannot create the data folder %s\n", install_folder().c_str());
        return 1;
    }
    // Every argument was the launcher's: Qt gets none.
    int qt_argc = 1;
    if (!start_platform(qt_argc, argv, options.scale)) {
        std::fprintf(stderr, "kelmo: cannot start the window system (is a display available?)\n");
        return 1;
    }
    close_on_termination_signals();
    int exit_code = program_entry(register_program_resources(), SW_SHOW);
    stop_platform();
    return exit_code;
}
