// What a line typed in the interactive mode asks for, by the prefixes
// dictionary users know: "/" a fuzzy search, "|" a full-text search, a "*"
// or "?" a wildcard search, anything else a lookup. A backslash before the
// first character, or before a wildcard, takes it as it is.
#pragma once

#include <string>
#include <string_view>

enum class ShellAsk { nothing, lookup, fuzzy, text, glob };

struct ShellQuery {
    ShellAsk ask = ShellAsk::nothing;
    std::u16string pattern;  // the word, with the prefix and escapes of a lookup taken off
};

ShellQuery parse_shell_line(std::u16string_view line);
