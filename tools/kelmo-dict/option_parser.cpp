/*
 * Splits a command line into options and positionals by a list of known options. One pass goes
 * from left to right and stops at the first error, leaving in parsed what was read so far.
 * Repeated options are all kept, and the lookups on ParsedOptions decide what a repeat means.
 */
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/tool_messages.h"

#include <cstring>

bool ParsedOptions::has(const std::string& name) const
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

std::optional<std::string> ParsedOptions::value(const std::string& name) const
{
    std::optional<std::string> found;
    // Runs to the end without stopping, so the last of several values wins.
    for (const auto& option : options)
        if (option.first == name)
            found = option.second;
    return found;
}

// The pointer leads into specs and is valid only while that vector is unchanged.
static const OptionSpec* find_spec(const std::vector<OptionSpec>& specs, const std::string& name)
{
    for (const auto& spec : specs)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

bool parse_options(int argc, char** argv, int first, const std::vector<OptionSpec>& specs, ParsedOptions& parsed,
                   std::string& error)
{
    bool options_ended = false;
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            // "-" alone and the empty string are values, not options.
            parsed.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "-h" && find_spec(specs, "help")) {
            parsed.options.emplace_back("help", "");
            continue;
        }
        // Short options are not supported, so "-5" also fails unless it comes after "--".
        if (argument[1] != '-') {
            error = "unknown option '" + shown_input(argument) + "'";
            return false;
        }
        std::string name = argument.substr(2);
        std::optional<std::string> inline_value;
        // Splits at the first equals sign: "--a=b=c" gives a the value "b=c", and "--a=" gives an
        // empty value, which still counts as given.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            inline_value = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionSpec* spec = find_spec(specs, name);
        if (!spec) {
            error = "unknown option '--" + shown_input(name) + "'";
            return false;
        }
        if (!spec->takes_value) {
            if (inline_value) {
                error = "option '--" + name + "' takes no value";
                return false;
            }
            parsed.options.emplace_back(name, "");
            continue;
        }
        if (inline_value) {
            parsed.options.emplace_back(name, *inline_value);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, even "--" or another option.
            parsed.options.emplace_back(name, argv[++i]);
        } else {
            error = "option '--" + name + "' needs a value";
            return false;
        }
    }
    return true;
}
