// A folder or a file of neither kind, given where a dictionary belongs, is
// said in the same words by every command that reads one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

TEST(NotADictionaryTest, EveryCommandSaysItTheSameWay)
{
    TempFolder folder;
    const std::string a_folder = folder.file("words");
    ASSERT_EQ(::mkdir(a_folder.c_str(), 0755), 0);
    const std::string text = folder.write("notes.dic", "just some text\n");
    const std::string out = folder.file("out");
    ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
    const std::string data = folder.file("data");
    struct Input {
        std::string path;
        std::string message;
    };
    for (const Input& input : {Input{a_folder, "not a regular file"}, Input{text, "not a PDIC or KDIC dictionary"}}) {
        const std::vector<std::vector<std::string>> commands = {
            {"lookup", input.path, "word"},
            {"info", input.path},
            {"dump", input.path},
            {"export", "stardict", input.path, out},
            {"register", "Words", input.path, "--data-dir", data},
        };
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0] + " " + input.path);
            const ToolRun run = run_tool(command);
            EXPECT_EQ(run.status, 2);
            const std::string line = "kelmo-dict: " + input.path + ": " + input.message + "\n";
            EXPECT_EQ(run.err.substr(0, line.size()), line) << run.err;
            // register adds how to register it all the same.
            if (command[0] != "register") {
                EXPECT_EQ(run.err, line);
            }
        }
    }
}

}  // namespace
