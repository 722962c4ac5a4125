// kelmo-dict --version and -V: the name and the version on one line.
#include <gtest/gtest.h>

#include <string>

#include "tool_runner.h"

namespace {

TEST(Version, BothSpellingsPrintTheNameAndTheVersion)
{
    for (const char* spelling : {"--version", "-V"}) {
        const ToolRun run = run_tool({spelling});
        EXPECT_EQ(run.status, 0) << spelling;
        const std::string prefix = "kelmo-dict ";
        // Matches at position 0 only, and stops the test on a mismatch because substr needs the
        // prefix.
        ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
        const std::string version = run.out.substr(prefix.size());
        EXPECT_FALSE(version.empty());
        // The first character that is neither digit nor dot must be the last: "1.2\n" gives index
        // 3, size 4 minus 1.
        EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << run.out;
        EXPECT_EQ(version.back(), '\n');
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
