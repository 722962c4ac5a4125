// kelmo's command line: its own options, and a usage error for anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launcher_options.h"

namespace {

// Runs read_launcher_options over a table of command lines and checks the action, folder and scale
// that come back. Each row goes through read, which puts a program name in front so that the
// parser sees an ordinary argv. A row that expects a usage error is checked only for having a
// message, since its folder and scale columns mean nothing. A last check, outside the table, pins
// the exact text of one message.
LauncherOptions read(std::vector<const char*> arguments)
{
    // The vector is a copy, so the insertion leaves the caller's row as it was; the count includes
    // the name, so an empty row arrives as argc 1.
    arguments.insert(arguments.begin(), "kelmo");
    return read_launcher_options(static_cast<int>(arguments.size()), arguments.data());
}

TEST(LauncherOptions, EachOptionAndEveryStrangerIsReadAsAUserMeansIt)
{
    using Action = LauncherOptions::Action;
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        std::string data_dir;
        int scale;
    };
    // A scale of 0 in a row means that none was given, which cannot be confused with a real value
    // because "--scale 0" is refused. An unknown option after --help is no error: help wins.
    const Case cases[] = {
        {{}, Action::run, "", 0},
        {{"--data-dir", "/tmp/k"}, Action::run, "/tmp/k", 0},
        {{"--data-dir=/tmp/k", "--scale", "3"}, Action::run, "/tmp/k", 3},
        {{"--scale=1"}, Action::run, "", 1},
        {{"--version"}, Action::version, "", 0},
        {{"-V"}, Action::version, "", 0},
        {{"--data-dir", "/tmp/k", "-h"}, Action::help, "/tmp/k", 0},
        {{"--help", "--bogus"}, Action::help, "", 0},
        {{"--bogus"}, Action::usage_error, "", 0},
        {{"-platform", "xcb"}, Action::usage_error, "", 0},
        {{"word"}, Action::usage_error, "", 0},
        {{"--data-dir"}, Action::usage_error, "", 0},
        {{"--data-dir="}, Action::usage_error, "", 0},
        {{"--scale"}, Action::usage_error, "", 0},
        {{"--scale", "0"}, Action::usage_error, "", 0},
        {{"--scale", "9"}, Action::usage_error, "", 0},
        {{"--scale", "1.5"}, Action::usage_error, "", 0},
        {{"--scale=2x"}, Action::usage_error, "", 0},
        {{"--scalez=2"}, Action::usage_error, "", 0},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* argument : c.arguments)
            line += std::string(argument) + " ";
        SCOPED_TRACE(line);
        const LauncherOptions options = read(c.arguments);
        EXPECT_EQ(options.action, c.action);
        if (c.action == Action::usage_error) {
            EXPECT_FALSE(options.error.empty());
            continue;
        }
        EXPECT_EQ(options.data_dir, c.data_dir);
        EXPECT_EQ(options.scale, c.scale);
    }
    // What is echoed shows control bytes as text, never to the terminal.
    EXPECT_EQ(read({"--\x1b]0;title\x07"}).error, "unknown option '--\\x1b]0;title\\x07'");
}

}  // namespace
