#include "kelmo-dict/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

class CompiledRegex {
public:
    explicit CompiledRegex(pcre2_code* code) : code_(code) {}
    ~CompiledRegex() { pcre2_code_free(code_); }
    CompiledRegex(const CompiledRegex&) = delete;
    CompiledRegex& operator=(const CompiledRegex&) = delete;

    const pcre2_code* code() const { return code_; }

private:
    pcre2_code* code_;
};

namespace {

// A JIT stack larger than PCRE2's default, so deep patterns on long entries
// do not fail; one per matcher, as the JIT wants.
constexpr std::size_t JIT_STACK_BYTES = 1 << 20;

// Written as one pass without branches, so that the compiler vectorises it.
bool holds_surrogates(std::u16string_view text)
{
    unsigned found = 0;
    for (char16_t unit : text)
        found |= static_cast<unsigned>(static_cast<unsigned>(unit) - 0xD800u < 0x800u);
    return found != 0;
}

class RegexMatcher : public TextMatcher {
public:
    explicit RegexMatcher(std::shared_ptr<const CompiledRegex> regex)
        : regex_(std::move(regex)), data_(pcre2_match_data_create_from_pattern(regex_->code(), nullptr)),
          context_(pcre2_match_context_create(nullptr)), stack_(pcre2_jit_stack_create(32 * 1024, JIT_STACK_BYTES, nullptr))
    {
        if (context_ && stack_)
            pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~RegexMatcher() override
    {
        pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
        pcre2_match_data_free(data_);
    }
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    bool matches(std::u16string_view text) override
    {
        if (!data_)
            return false;
        // Text without surrogates is valid UTF-16 by itself, so PCRE2's own
        // check (as slow as the match) runs only where a pair could be broken.
        const uint32_t options = holds_surrogates(text) ? 0 : PCRE2_NO_UTF_CHECK;
        const int result = pcre2_match(regex_->code(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                       options, data_, context_);
        return result >= 0;
    }

private:
    std::shared_ptr<const CompiledRegex> regex_;
    pcre2_match_data* data_;
    pcre2_match_context* context_;
    pcre2_jit_stack* stack_;
};

}  // namespace

bool compile_regex(const std::u16string& pattern, bool caseless, std::shared_ptr<const CompiledRegex>& regex,
                   std::string& error)
{
    int code = 0;
    PCRE2_SIZE offset = 0;
    const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | (caseless ? PCRE2_CASELESS : 0);
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context)
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (!compiled) {
        PCRE2_UCHAR message[256];
        const int length = pcre2_get_error_message(code, message, sizeof message / sizeof message[0]);
        // PCRE2's messages are ASCII.
        error.clear();
        for (int i = 0; i < length; ++i)
            error += message[i] < 0x80 ? static_cast<char>(message[i]) : '?';
        error += " (at character " + std::to_string(offset) + " of the pattern)";
        return false;
    }
    // Without a JIT (a machine it does not support) the interpreter runs.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
    regex = std::make_shared<const CompiledRegex>(compiled);
    return true;
}

std::unique_ptr<TextMatcher> make_regex_matcher(const std::shared_ptr<const CompiledRegex>& regex)
{
    return std::make_unique<RegexMatcher>(regex);
}
