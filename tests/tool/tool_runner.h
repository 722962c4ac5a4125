// Runs the kelmo-dict executable as a separate process, the way scripts use
// it: arguments, standard input, and what comes back.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // exit status, or -1 when the process did not exit
    std::string out;
    std::string err;
    bool killed = false;       // ran past its time and was killed
    long max_resident_kb = 0;  // the most memory it held at once
};

// How the process is set up, beyond its arguments.
struct ToolSetup {
    std::string input;          // bytes on standard input
    std::string input_path;     // or this file (say /dev/zero) as standard input
    std::string output_path;    // standard output to this file (say /dev/full); out stays empty
    uid_t user = 0;             // run as this user when the test runs as root (0: as is)
    long file_size_limit = -1;  // bytes any file written may reach (-1: no limit)
    long address_space_limit = -1;  // bytes of address space, as prlimit --as (-1: no limit)
    int seconds = 60;           // then the process is killed
};

ToolRun run_tool(const std::vector<std::string>& arguments, const ToolSetup& setup);
// The tool for `user` to run: the built one for ourselves (0), for another
// user a copy in a folder anyone can enter. The build may lie in a folder
// only its owner can enter (a clone in a 0700 mktemp -d folder), and where
// the clone lies must not decide a test.
std::string tool_program(uid_t user = 0);
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& input = "");

// The arguments of `a`, then those of `b`.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b);

// Standard output of a shell command line.
std::string shell_output(const std::string& command);

// The folder holding the test data of the repository (data/demo).
std::string source_folder();
