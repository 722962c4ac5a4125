// Runs the kelmo-dict executable as a separate process, the way scripts use
// it: arguments, standard input, and what comes back.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // exit status, or -1 when the process did not exit
    std::string out;
    std::string err;
};

ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& input = "");

// Standard output of a shell command line.
std::string shell_output(const std::string& command);

// The folder holding the test data of the repository (data/demo).
std::string source_folder();
