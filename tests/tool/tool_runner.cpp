#include "tool_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/temp_folder.h"

namespace {

int open_or_die(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) std::abort();
    return fd;
}

}  // namespace

ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& input) {
    // Files rather than pipes: no deadlock whatever the sizes.
    TempFolder folder;
    const std::string in_path = folder.write("stdin", input);
    const std::string out_path = folder.file("stdout");
    const std::string err_path = folder.file("stderr");

    std::vector<char*> argv;
    std::string program = KELMO_DICT_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(open_or_die(in_path, O_RDONLY), STDIN_FILENO);
        ::dup2(open_or_die(out_path, O_WRONLY | O_CREAT | O_TRUNC), STDOUT_FILENO);
        ::dup2(open_or_die(err_path, O_WRONLY | O_CREAT | O_TRUNC), STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = TempFolder::read(out_path);
    run.err = TempFolder::read(err_path);
    return run;
}

std::string source_folder() { return KELMO_SOURCE_DIR; }

std::string shell_output(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    ::pclose(pipe);
    return out;
}
