// Command-line options in the usual style: "--name VALUE", "--name=VALUE",
// flags without a value, positional arguments anywhere, and "--" ending the
// options so that later arguments are taken as they are, even when they begin
// with "-".
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OptionSpec {
    const char* name;  // without the leading "--"
    bool takes_value;
};

struct ParsedOptions {
    std::vector<std::pair<std::string, std::string>> options;  // in order; flags hold ""
    std::vector<std::string> positionals;

    bool has(const std::string& name) const;
    // The last value given for the option, if any.
    std::optional<std::string> value(const std::string& name) const;
};

// Parses argv[first..argc). On a usage error returns false with a one-line
// reason in `error`. "-h" is taken as "--help" when the spec has "help".
bool parse_options(int argc, char** argv, int first, const std::vector<OptionSpec>& specs, ParsedOptions& parsed,
                   std::string& error);
