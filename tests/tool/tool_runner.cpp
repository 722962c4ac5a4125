/*
 * Runs a program in a child process and collects what it leaves behind. run_tool lays out files
 * for the three standard streams and forks; the child goes through become_tool, which redirects
 * the streams, applies limits and user, and then executes the program. The parent polls until the
 * child ends or its time is up, and only then reads the files. The other functions prepare
 * arguments and paths or capture a shell command's output.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/temp_folder.h"

namespace {

int open_or_die(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        std::_Exit(126);
    return fd;
}

// Runs in the child only and never returns: failed setup ends in _Exit, which skips the exit
// handlers and static destructors copied from the parent, so the shared TempFolder is not removed
// here. The files are opened first, before the limits and the change of user apply.
[[noreturn]] void become_tool(const ToolSetup& setup, const std::string& in_path, const std::string& out_path,
                              const std::string& err_path, std::vector<char*>& argv)
{
    ::dup2(open_or_die(in_path, O_RDONLY), STDIN_FILENO);
    ::dup2(open_or_die(out_path, O_WRONLY | O_CREAT | O_TRUNC), STDOUT_FILENO);
    ::dup2(open_or_die(err_path, O_WRONLY | O_CREAT | O_TRUNC), STDERR_FILENO);
    if (setup.file_size_limit >= 0) {
        // A write past the limit then fails with EFBIG, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(setup.file_size_limit), static_cast<rlim_t>(setup.file_size_limit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(126);
    }
    if (setup.address_space_limit >= 0) {
        const rlimit limit{static_cast<rlim_t>(setup.address_space_limit),
                           static_cast<rlim_t>(setup.address_space_limit)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            std::_Exit(126);
    }
    // The group must change first: once setuid has given up root, setgid would be refused.
    if (setup.user != 0 && ::geteuid() == 0 && (::setgid(setup.user) != 0 || ::setuid(setup.user) != 0))
        std::_Exit(126);
    ::execv(argv[0], argv.data());
    // Reached only if execv fails. The parent sees 127, or 126 for failed setup, as an ordinary
    // exit status.
    std::_Exit(127);
}

}  // namespace

std::string tool_program(uid_t user)
{
    if (user == 0)
        return KELMO_DICT_PATH;
    // One copy per test process, removed with its folder at exit.
    static const TempFolder reachable;
    // The initializer runs once, so every later call for a non-zero user gets the same path.
    static const std::string copy = [] {
        const std::string program = TempFolder::read(KELMO_DICT_PATH);
        const std::string path = reachable.write("kelmo-dict", program);
        if (program.empty() || ::chmod(reachable.path().c_str(), 0755) != 0 || ::chmod(path.c_str(), 0755) != 0)
            return std::string(KELMO_DICT_PATH);  // and the test says what the user could not run
        return path;
    }();
    return copy;
}

ToolRun run_tool(const std::vector<std::string>& arguments, const ToolSetup& setup)
{
    // Files rather than pipes: no deadlock whatever the sizes.
    TempFolder folder;
    const std::string in_path = setup.input_path.empty() ? folder.write("stdin", setup.input) : setup.input_path;
    const std::string out_path = setup.output_path.empty() ? folder.file("stdout") : setup.output_path;
    const std::string err_path = folder.file("stderr");
    // Another user must be able to write its output and errors here.
    if (setup.user != 0)
        ::chmod(folder.path().c_str(), 0777);

    std::vector<char*> argv;
    // Without root the child cannot change user, so the built program is used whatever setup.user
    // says.
    std::string program = tool_program(::geteuid() == 0 ? setup.user : 0);
    argv.push_back(program.data());
    // execv wants writable char pointers; these copies own the characters argv points to and must
    // live until the fork.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0)
        become_tool(setup, in_path, out_path, err_path, argv);
    ToolRun run;
    if (child < 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.seconds);
    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child still runs; the call that reaps it fills in
    // status and usage.
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit with 3 gives 3; a child ended by a signal keeps the default -1.
    if (!run.killed && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.max_resident_kb = usage.ru_maxrss;
    if (setup.output_path.empty())
        run.out = TempFolder::read(out_path);
    run.err = TempFolder::read(err_path);
    return run;
}

ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& input)
{
    ToolSetup setup;
    setup.input = input;
    return run_tool(arguments, setup);
}

std::string source_folder()
{
    return KELMO_SOURCE_DIR;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string shell_output(const std::string& command)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char chunk[4096];
    std::size_t got;
    // Appending by count keeps zero bytes and a short last chunk: 5000 bytes arrive as 4096 and
    // 904.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    ::pclose(pipe);
    return out;
}
