// kelmo: starts the window program on the platform layer.
//
//   kelmo [--data-dir DIR]
//
// DIR stands for the program's install folder, where Setting.dat lives; by
// default it is the per-user data folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "app/program_entry.h"
#include "platform/base/install_folder.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"

namespace {

// Takes the launcher's own options out of argv, leaving the rest for Qt.
bool take_launcher_options(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kelmo: --data-dir needs a folder\n");
                return false;
            }
            set_install_folder(argv[++i]);
        } else if (std::strncmp(argv[i], "--data-dir=", 11) == 0) {
            set_install_folder(argv[i] + 11);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: kelmo [--data-dir DIR]\n");
            std::exit(0);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return true;
}

int run(int argc, char** argv)
{
    if (!take_launcher_options(argc, argv))
        return 2;
    // As an installer would: the folder exists before Setting.dat is opened.
    if (!create_install_folder()) {
        std::fprintf(stderr, "kelmo: cannot create the data folder %s\n", install_folder().c_str());
        return 1;
    }
    if (!start_platform(argc, argv)) {
        std::fprintf(stderr, "kelmo: cannot start the window system (is a display available?)\n");
        return 1;
    }
    close_on_termination_signals();
    int exit_code = program_entry(register_program_resources(), SW_SHOW);
    stop_platform();
    return exit_code;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program reports failures as its calls return them; only the
    // standard library throws, when memory runs out, and that ends the
    // program with one line rather than an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kelmo: out of memory\n");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "kelmo: %s\n", failure.what());
    }
    return 1;
}
