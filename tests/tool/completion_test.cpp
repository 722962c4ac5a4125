// The bash completion, run in a real bash against the built tool: commands,
// a command's options and option values come from the tool's help.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tool_runner.h"

namespace {

// COMPREPLY for the words typed so far (the last one being completed), one
// candidate a line.
std::string complete(const std::string& words)
{
    const std::string script = source_folder() + "/data/completion/kelmo-dict";
    const std::string command = "bash -c 'source \"" + script + "\"; COMP_WORDS=(" KELMO_DICT_PATH " " + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                "_kelmo_dict; printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    return shell_output(command);
}

TEST(CompletionTest, CommandsOptionsAndValuesComeFromTheTool)
{
    if (std::system("bash -c 'type mapfile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no bash";
    const struct {
        std::string words;
        std::string expected;
    } cases[] = {
        {"d", "dump\n"},
        {"e", "export\n"},
        {"export --d", "--dictzip\n"},
        {"dump --q", "--quiet\n"},
        {"lookup --type k", "kdic\n"},
        {"dump --term-encoding j", "japanese\n"},
        {"build --format pdic", "pdic4\npdic5\n"},
        {"export s", "stardict\n"},
        {"help i", "import\ninfo\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(complete(c.words), c.expected) << c.words;
}

}  // namespace
