#include "kelmo-dict/registered_lookup.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache_store.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/line_breaks.h"
#include "kelmo-dict/tool_messages.h"
#include "page_text/entry_locator.h"
#include "platform/base/wide_string.h"

namespace {

// One answer: text under "== NAME", or a JSON object with the dictionary.
// The text output marks a prefix or line match as lookup does.
void append_answer(std::string& out, bool json, const std::string& label, const std::u16string& word,
                   const LabelledLookups::Answer& answer)
{
    const std::optional<std::u16string>& entry = answer.entry;
    if (json) {
        out += "{\"dictionary\":";
        append_json_string(out, utf8_to_utf16(label));
        out += ",\"word\":";
        append_json_string(out, word);
        out += entry ? ",\"found\":true" : ",\"found\":false";
        out += std::string(",\"match\":\"") + match_name(answer.match) + "\",\"entry\":";
        append_json_string(out, entry ? *entry : u"");
        out += "}\n";
        return;
    }
    if (!out.empty())
        out += '\n';
    out += "== " + label + "\n";
    if (entry && answer.match != LookupMatch::exact)
        out += std::string("[") + match_name(answer.match) + "]\n";
    out += (entry ? utf16_to_utf8(*entry) : std::string("no word")) + "\n";
}

}  // namespace

LabelledLookups::LabelledLookups() = default;

LabelledLookups::~LabelledLookups() = default;

bool LabelledLookups::open(const std::vector<DictionaryTarget>& targets, const std::u16string* first_word)
{
    // The readers open side by side, each thread holding its messages; they
    // are printed afterwards in the targets' order, as one after another
    // would have printed them.
    struct Opening {
        Open open;
        std::vector<std::string> messages;
    };
    std::vector<Opening> openings(targets.size());
    const auto open_one = [&](std::size_t i) {
        HeldMessages held;
        Open& open = openings[i].open;
        open.dictionary = open_dictionary(targets[i].path, targets[i].choice);
        if (open.dictionary) {
            if (several_words)
                open.dictionary->expect_several_lookups();
            open.page.reset(new WCHAR[RESULT_PAGE_UNITS]);
            if (first_word != nullptr)
                open.early = answer_in(open, *first_word);
        }
        openings[i].messages = held.take();
    };
    {
        std::vector<std::jthread> others;
        for (std::size_t i = 1; i < targets.size(); ++i)
            others.emplace_back(open_one, i);
        if (!targets.empty())
            open_one(0);
    }
    bool all = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        HeldMessages::print(std::move(openings[i].messages));
        if (!openings[i].open.dictionary) {
            all = false;
            continue;
        }
        openings[i].open.target = targets[i];
        opened_.push_back(std::move(openings[i].open));
    }
    if (first_word != nullptr)
        early_word_ = *first_word;
    return all;
}

LabelledLookups::Answer LabelledLookups::answer_in(Open& open, const std::u16string& word) const
{
    open.page[0] = 0;
    open.dictionary->lookup(open.page.get(), word.c_str());
    const std::optional<EntryRange> range = locate_entry(open.page.get(), word.c_str());
    const LookupMatch match = classify_match(open.page.get(), word, range);
    if (!range || match == LookupMatch::none || (exact_only && match != LookupMatch::exact))
        return {};
    return {entry_text(std::u16string_view(open.page.get() + range->start, range->end - range->start)), match};
}

bool LabelledLookups::look_up(const std::u16string& word, bool json, std::string& out)
{
    // Each dictionary is its own reader with its own file and page, so the
    // lookups run side by side: the answer comes in the time of the slowest.
    std::vector<Answer> entries(opened_.size());
    if (early_word_ && *early_word_ == word) {
        early_word_.reset();
        for (std::size_t i = 0; i < opened_.size(); ++i)
            entries[i] = std::move(*opened_[i].early);
    } else {
        std::vector<std::thread> others;
        for (std::size_t i = 1; i < opened_.size(); ++i)
            others.emplace_back([&, i] { entries[i] = answer_in(opened_[i], word); });
        if (!opened_.empty())
            entries[0] = answer_in(opened_[0], word);
        for (std::thread& thread : others)
            thread.join();
    }
    bool found = false;
    for (std::size_t i = 0; i < opened_.size(); ++i) {
        found = found || entries[i].entry.has_value();
        append_answer(out, json, opened_[i].target.label, word, entries[i]);
    }
    return found;
}

int look_up_registered(const ParsedOptions& parsed)
{
    if (parsed.positionals.empty())
        return usage_error("lookup", "lookup needs at least one WORD");
    if (parsed.has("raw") || parsed.has("page") || parsed.has("stdin"))
        return usage_error("lookup", "--raw, --page and --stdin read one FILE, not --dict or --all");
    std::vector<DictionaryTarget> targets;
    if (!registered_targets(parsed, false, targets))
        return EXIT_USAGE;
    if (parsed.has("no-cache"))
        disable_index_cache();
    LabelledLookups lookups;
    lookups.exact_only = parsed.has("exact");
    lookups.several_words = parsed.positionals.size() > 1;
    // One word is looked up by the threads that open the readers.
    const std::u16string first_word = utf8_to_utf16(parsed.positionals[0]);
    const bool opened = lookups.open(targets, lookups.several_words ? nullptr : &first_word);
    std::string out;
    bool all_found = true;
    for (const std::string& argument : parsed.positionals)
        all_found = lookups.look_up(utf8_to_utf16(argument), parsed.has("json"), out) && all_found;
    if (!write_standard_output(out) || !opened)
        return EXIT_USAGE;
    return all_found ? EXIT_OK : EXIT_NOT_FOUND;
}
