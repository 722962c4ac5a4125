// kelmo-dict --version and -V: the name and the version on one line.
#include <gtest/gtest.h>

#include <regex>

#include "tool_runner.h"

namespace {

TEST(Version, BothSpellingsPrintTheNameAndTheVersion)
{
    for (const char* spelling : {"--version", "-V"}) {
        const ToolRun run = run_tool({spelling});
        EXPECT_EQ(run.status, 0) << spelling;
        EXPECT_TRUE(std::regex_match(run.out, std::regex("kelmo-dict [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
