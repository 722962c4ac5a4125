// A wildcard pattern over whole headwords: "*" stands for any run of
// characters (none included), "?" for one character, and a backslash takes
// the character after it as it is ("\*" is a star). Any text is a pattern;
// a backslash at the end stands for itself.
//
// Guarantees: matching takes at most (pattern length + 1) x (text length + 1)
// steps, whatever the pattern; a character is one UTF-16 unit, or two for a
// surrogate pair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class GlobPattern {
public:
    explicit GlobPattern(std::u16string_view pattern);

    bool matches(std::u16string_view text) const;
    // True when the pattern holds a "*" or "?" that is not escaped.
    bool has_wildcards() const { return wildcards_; }
    // The characters every match starts with: the pattern up to its first
    // wildcard, escapes taken (a quick test before matching).
    const std::u16string& literal_head() const { return head_; }
    // True when the text holds a "*" or "?" that is not escaped.
    static bool holds_wildcards(std::u16string_view text);

private:
    enum class Kind { unit, one, any };
    struct Token {
        Kind kind;
        char16_t unit;
    };
    std::vector<Token> tokens_;
    bool wildcards_ = false;
    std::u16string head_;
};
