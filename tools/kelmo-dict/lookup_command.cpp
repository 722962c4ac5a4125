// kelmo-dict lookup: open a dictionary once, look every word up and print the
// entry that locate_entry finds on the page, and how it matched.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache_store.h"
#include "dictionary/word_list.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/lookup_match.h"
#include "kelmo-dict/lookup_printer.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/registered_lookup.h"
#include "kelmo-dict/dictionary_targets.h"
#include "kelmo-dict/tool_messages.h"
#include "page_text/entry_locator.h"
#include "platform/base/wide_string.h"

namespace {

class Lookups {
public:
    // exact_only: an entry that is not the word's own counts as none.
    Lookups(Dictionary& dictionary, LookupPrinter& printer, bool flush_each, bool exact_only)
        : dictionary_(dictionary), printer_(printer), flush_each_(flush_each), exact_only_(exact_only),
          page_(new WCHAR[RESULT_PAGE_UNITS])
    {
        page_[0] = 0;
    }

    void look_up(const std::u16string& word)
    {
        dictionary_.lookup(page_.get(), word.c_str());
        std::optional<EntryRange> range = locate_entry(page_.get(), word.c_str());
        LookupMatch match = classify_match(page_.get(), word, range);
        if (match == LookupMatch::none || (exact_only_ && match != LookupMatch::exact)) {
            range.reset();
            match = LookupMatch::none;
        }
        if (!range)
            all_found_ = false;
        printer_.print(word, page_.get(), range, match);
        if (flush_each_)
            printer_.flush();
    }

    bool all_found() const { return all_found_; }

private:
    Dictionary& dictionary_;
    LookupPrinter& printer_;
    bool flush_each_;
    bool exact_only_;
    std::unique_ptr<WCHAR[]> page_;
    bool all_found_ = true;
};

// One word per line, LF or CR LF at its end; a last line without its LF
// still counts, the LF that ends the input makes no extra empty word. An
// empty line is the empty word, which finds nothing. Nothing else is
// stripped. Only the units a lookup uses are kept of a line: any input,
// even one without a line end, is read in bounded memory.
// False when standard input could not be read.
bool look_up_lines(int fd, Lookups& lookups, const LookupPrinter& printer)
{
    // No unit takes more than four bytes, so the bytes kept hold every unit
    // the lookup uses.
    LineReader lines(fd, 4 * LOCATE_WORD_UNITS, LineEnds::lf);
    std::string line;
    while (!printer.failed() && lines.next(line)) {
        // A line cut to the units kept has lost its CR, if it had one.
        if (!line.empty() && line.back() == '\r' && !lines.was_cut())
            line.pop_back();
        std::u16string word = utf8_to_utf16(line);
        if (word.size() > static_cast<std::size_t>(LOCATE_WORD_UNITS))
            word.resize(LOCATE_WORD_UNITS);
        lookups.look_up(word);
    }
    if (lines.error_code() == 0)
        return true;
    report_error("standard input", std::strerror(lines.error_code()));
    return false;
}

}  // namespace

int run_lookup(int argc, char** argv)
{
    std::vector<OptionSpec> specs = {
        {"page", false}, {"raw", false}, {"json", false}, {"stdin", false}, {"exact", false}, {"no-cache", false}};
    add_dictionary_option_specs(specs);
    add_registered_option_specs(specs);
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return usage_error("lookup", error);
    if (names_registered(parsed))
        return look_up_registered(parsed);
    const bool from_stdin = parsed.has("stdin");
    if (parsed.positionals.empty() || (parsed.positionals.size() < 2 && !from_stdin))
        return usage_error("lookup", "lookup needs a FILE and at least one WORD (or --stdin)");
    if (parsed.has("raw") && parsed.has("json")) {
        report_error("--raw and --json cannot be combined");
        return EXIT_USAGE;
    }
    if (parsed.has("no-cache"))
        disable_index_cache();
    const std::string& path = parsed.positionals[0];
    DictionaryChoice choice;
    if (!read_dictionary_choice(parsed, path, choice, error)) {
        report_error(error);
        return EXIT_USAGE;
    }
    // One open, one share lock: the content is told through the reader's handle.
    std::unique_ptr<Dictionary> dictionary = open_dictionary_by_content(parsed, path, choice);
    if (!dictionary)
        return EXIT_USAGE;

    const LookupOutput form = parsed.has("raw")    ? LookupOutput::raw
                              : parsed.has("json") ? LookupOutput::json
                                                   : LookupOutput::text;
    LookupPrinter printer(form, parsed.has("page"));
    // Someone typing words wants each answer at once; a pipe gets them in bulk.
    const bool flush_each = from_stdin && (::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO));
    // A single word is best scanned once; more words share the kept index.
    if (from_stdin || parsed.positionals.size() > 2)
        dictionary->expect_several_lookups();
    Lookups lookups(*dictionary, printer, flush_each, parsed.has("exact"));
    for (std::size_t i = 1; i < parsed.positionals.size(); ++i)
        lookups.look_up(utf8_to_utf16(parsed.positionals[i]));
    const bool read = !from_stdin || look_up_lines(STDIN_FILENO, lookups, printer);
    if (!printer.flush() || !read)
        return EXIT_USAGE;
    return lookups.all_found() ? EXIT_OK : EXIT_NOT_FOUND;
}
