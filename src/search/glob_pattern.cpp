#include "search/glob_pattern.h"

namespace {

bool is_high_surrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Units of the character that starts at `at`.
std::size_t character_units(std::u16string_view text, std::size_t at)
{
    return at + 1 < text.size() && is_high_surrogate(text[at]) && is_low_surrogate(text[at + 1]) ? 2 : 1;
}

}  // namespace

GlobPattern::GlobPattern(std::u16string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            tokens_.push_back({Kind::unit, pattern[++i]});
        } else if (c == u'*') {
            // Runs of stars are one star.
            if (tokens_.empty() || tokens_.back().kind != Kind::any)
                tokens_.push_back({Kind::any, 0});
            wildcards_ = true;
        } else if (c == u'?') {
            tokens_.push_back({Kind::one, 0});
            wildcards_ = true;
        } else {
            tokens_.push_back({Kind::unit, c});
        }
    }
    for (const Token& token : tokens_) {
        if (token.kind != Kind::unit)
            break;
        head_.push_back(token.unit);
    }
}

bool GlobPattern::holds_wildcards(std::u16string_view text)
{
    return GlobPattern(text).has_wildcards();
}

bool GlobPattern::matches(std::u16string_view text) const
{
    // The usual single backtrack: on a mismatch, the last star takes one more
    // character and matching resumes after it. No state older than the last
    // star is ever needed, so the steps stay within the bound above.
    std::size_t token = 0, at = 0;
    std::size_t star_token = tokens_.size(), star_at = 0;
    while (at < text.size()) {
        if (token < tokens_.size()) {
            const Token& t = tokens_[token];
            if (t.kind == Kind::any) {
                star_token = token++;
                star_at = at;
                continue;
            }
            if (t.kind == Kind::one) {
                at += character_units(text, at);
                ++token;
                continue;
            }
            if (t.unit == text[at]) {
                ++at;
                ++token;
                continue;
            }
        }
        if (star_token == tokens_.size())
            return false;
        star_at += character_units(text, star_at);
        at = star_at;
        token = star_token + 1;
    }
    while (token < tokens_.size() && tokens_[token].kind == Kind::any)
        ++token;
    return token == tokens_.size();
}
