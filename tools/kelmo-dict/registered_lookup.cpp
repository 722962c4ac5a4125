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

bool LabelledLookups::open(const std::vector<DictionaryTarget>& targets)
{
    // Opening is cheap where a cache is kept (a header, the lock, the
    // cache), so the readers open here, one after another, and print their
    // messages in the targets' order.
    bool all = true;
    for (const DictionaryTarget& target : targets) {
        Open open;
        open.dictionary = open_dictionary(target.path, target.choice);
        if (!open.dictionary) {
            all = false;
            continue;
        }
        if (several_words)
            open.dictionary->expect_several_lookups();
        open.page.reset(new WCHAR[RESULT_PAGE_UNITS]);
        open.target = target;
        opened_.push_back(std::move(open));
    }
    return all;
}

bool LabelledLookups::may_take_long(const Open& open) const
{
    // A reader's first lookup reads its index whole for several words, or
    // scans it without a cache to go by; any later one reads a block.
    return !open.looked_up && (several_words || !open.dictionary->index_cache_state().matched);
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
    // Each dictionary is its own reader with its own file and page, so a
    // lookup that may take long runs on a thread of its own, and the answer
    // comes in the time of the slowest. The quick ones run here: a thread
    // costs more to start and join than such a lookup takes.
    std::vector<Answer> entries(opened_.size());
    std::vector<std::thread> others;
    std::vector<std::size_t> here;
    for (std::size_t i = 0; i < opened_.size(); ++i) {
        if (may_take_long(opened_[i]))
            others.emplace_back([&, i] { entries[i] = answer_held(opened_[i], word); });
        else
            here.push_back(i);
    }
    for (std::size_t i : here)
        entries[i] = answer_held(opened_[i], word);
    for (std::thread& thread : others)
        thread.join();
    bool found = false;
    for (std::size_t i = 0; i < opened_.size(); ++i) {
        HeldMessages::print(std::move(opened_[i].messages));
        found = found || entries[i].entry.has_value();
        append_answer(out, json, opened_[i].target.label, word, entries[i]);
    }
    return found;
}

LabelledLookups::Answer LabelledLookups::answer_held(Open& open, const std::u16string& word) const
{
    // A reader's messages wait until every answer is in, then print in the
    // targets' order, as lookups one after another would have printed them.
    HeldMessages held;
    Answer answer = answer_in(open, word);
    open.looked_up = true;
    open.messages = held.take();
    return answer;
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
    const bool opened = lookups.open(targets);
    std::string out;
    bool all_found = true;
    for (const std::string& argument : parsed.positionals)
        all_found = lookups.look_up(utf8_to_utf16(argument), parsed.has("json"), out) && all_found;
    if (!write_standard_output(out) || !opened)
        return EXIT_USAGE;
    return all_found ? EXIT_OK : EXIT_NOT_FOUND;
}
