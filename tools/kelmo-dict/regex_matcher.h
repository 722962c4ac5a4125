// Regular expressions for the full-text search, by PCRE2 on UTF-16 text: UTF
// mode with Unicode properties, compiled once and run by its JIT where the
// machine has one. "^" and "$" match at every line of an entry.
#pragma once

#include <memory>
#include <string>

#include "search/text_search.h"

class CompiledRegex;

// False with PCRE2's reason and the place of the error when the pattern does
// not compile. caseless: letters match in either case.
bool compile_regex(const std::u16string& pattern, bool caseless, std::shared_ptr<const CompiledRegex>& regex,
                   std::string& error);
// A matcher for one thread.
std::unique_ptr<TextMatcher> make_regex_matcher(const std::shared_ptr<const CompiledRegex>& regex);
