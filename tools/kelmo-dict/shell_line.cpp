/*
 * Sorts a typed line by its first character, then by its wildcards; a plain lookup alone has its
 * escapes removed here.
 */
#include "kelmo-dict/shell_line.h"

#include "search/glob_pattern.h"

namespace {

bool is_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The word of a lookup: a backslash before a prefix or a wildcard goes.
std::u16string unescaped(std::u16string_view word)
{
    std::u16string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Zero stands for no next character, so a backslash at the very end stays in the word.
        const char16_t next = i + 1 < word.size() ? word[i + 1] : 0;
        // `\/a\*b` becomes `/a*b`, while `a\/b` keeps its backslash, as a slash is special just at
        // the start.
        if (word[i] == u'\\' && (next == u'*' || next == u'?' || next == u'\\' || (i == 0 && (next == u'/' || next == u'|'))))
            ++i;
        out += word[i];
    }
    return out;
}

}  // namespace

ShellQuery parse_shell_line(std::u16string_view line)
{
    // Spaces around a word are the typing's, not the word's.
    while (!line.empty() && is_space(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_space(line.back()))
        line.remove_suffix(1);
    ShellQuery query;
    if (line.empty())
        return query;
    if (line[0] == u'/' || line[0] == u'|') {
        query.ask = line[0] == u'/' ? ShellAsk::fuzzy : ShellAsk::text;
        query.pattern = line.substr(1);
        // A prefix with no word after it asks for nothing.
        if (query.pattern.empty())
            query.ask = ShellAsk::nothing;
        return query;
    }
    if (GlobPattern::holds_wildcards(line)) {
        query.ask = ShellAsk::glob;
        // The pattern keeps its backslashes, which still tell literal characters from wildcards.
        query.pattern = line;
        return query;
    }
    query.ask = ShellAsk::lookup;
    query.pattern = unescaped(line);
    return query;
}
