/*
 * Runs one search over a list of dictionaries and turns the outcome into an exit status. The
 * pattern for a text or regex search is prepared once, before a file is opened; then each target
 * is opened, mapped, parsed and searched in turn, with its hits going to the shared printer.
 * Headword modes first gather matching indexes and then read the parts that hold those entries,
 * while text modes print from a callback as hits arrive. A dictionary that cannot be opened or
 * parsed is reported and passed over, but it still decides the final status.
 */
#include "kelmo-dict/search_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache_store.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/regex_matcher.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/open_without_waiting.h"
#include "search/headword_search.h"
#include "search/kept_headword_store.h"
#include "search/text_search.h"

namespace {

// A host descriptor closed when it goes out of scope.
class HostDescriptor {
public:
    // Takes over the descriptor, and accepts the negative value of a failed open, which the
    // destructor then leaves alone.
    explicit HostDescriptor(int fd) : fd_(fd) {}
    ~HostDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor number twice, the second time perhaps on a file
    // opened since.
    HostDescriptor(const HostDescriptor&) = delete;
    HostDescriptor& operator=(const HostDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

StoredCoding coding_for(std::int32_t encoding)
{
    // Every encoding other than Japanese is read as western.
    return encoding == ENCODING_JAPANESE ? StoredCoding::shift_jis : StoredCoding::western;
}

// Damaged parts are named and skipped, as dump does.
ProblemSink problem_reporter(const std::string& path, const SearchedFile& file)
{
    // Path and file are held by reference, so the callback must not outlive them; both callers
    // hand it straight to a call that runs while they exist.
    return [&path, &file](const PartProblem& problem) {
        if (problem.whole_file)
            report_error(path, problem.reason);
        else
            report_error(path, std::string(file.part_name()) + " " + std::to_string(problem.part) + " " +
                                   problem.reason + " (skipped)");
    };
}

// The entries of the headwords a search found, read part by part.
void print_headword_hits(const SearchedFile& file, const HeadwordList& list, const std::vector<HeadwordHit>& hits,
                         const SearchRequest& request, SearchPrinter& printer)
{
    // These buffers live across hits, so a part once read serves the hits that follow it.
    std::vector<unsigned char> work;
    std::vector<RawEntry> entries;
    std::uint32_t read = 0;
    bool have_part = false;
    std::u16string text;
    for (const HeadwordHit& hit : hits) {
        const std::uint32_t part = list.part(hit.index);
        // A part is read again just when the part changes or the last read failed: hits in parts
        // 4, 4, 7 cost two reads. Counting needs no entry text and reads none.
        if (!request.counting && (!have_part || part != read)) {
            std::string reason;
            have_part = file.read_part(part, true, work, entries, reason);
            read = part;
        }
        // The hit's index runs over the whole list, the entries over one part: index 120 in a part
        // that starts at 100 is entry 20.
        const std::size_t entry = hit.index - list.first_of_part(hit.index);
        text.clear();
        // A part that could not be read, or that gave fewer entries than the list expects, leaves
        // the text empty; the headword is still printed.
        if (!request.counting && have_part && entry < entries.size())
            decode_stored_text(entries[entry].text, file.text_coding(), text);
        // A distance means something for fuzzy hits alone; -1 marks the other modes.
        printer.print(search_mode_name(request.mode), list.headword(hit.index), text,
                      request.mode == SearchMode::fuzzy ? hit.distance : -1);
    }
}

bool search_headwords_of(int fd, const SearchedFile& file, const std::string& path, const SearchRequest& request,
                         SearchPrinter& printer, const std::atomic<bool>* cancel)
{
    HeadwordList list;
    // Without a filled list nothing is searched, and the dictionary counts as having no match.
    if (!fill_headword_list(fd, file, list, problem_reporter(path, file), cancel))
        return false;
    HeadwordQuery query;
    // Text and regex would fall through to prefix here, but the caller sends those modes down its
    // other branch.
    query.mode = request.mode == SearchMode::fuzzy ? HeadwordMode::fuzzy
                 : request.mode == SearchMode::glob ? HeadwordMode::glob
                                                    : HeadwordMode::prefix;
    query.pattern = request.pattern;
    query.fold = request.fold;
    query.distance = request.distance;
    query.limit = request.limit;
    query.cancel = cancel;
    const std::vector<HeadwordHit> hits = search_headwords(list, query);
    print_headword_hits(file, list, hits, request, printer);
    return !hits.empty();
}

}  // namespace

const char* search_mode_name(SearchMode mode)
{
    switch (mode) {
    case SearchMode::prefix: return "prefix";
    case SearchMode::glob: return "glob";
    case SearchMode::fuzzy: return "fuzzy";
    case SearchMode::text: return "text";
    case SearchMode::regex: return "regex";
    }
    // Reached just for a value outside the enum, since each mode has its case above.
    return "";
}

int run_search_request(const std::vector<DictionaryTarget>& targets, const SearchRequest& request,
                       const ParsedOptions& detection, SearchPrinter& printer, const std::atomic<bool>* cancel)
{
    TextQuery text_query;
    text_query.cancel = cancel;
    // A pattern that does not compile ends the run here, before any dictionary is opened or
    // printed.
    if (request.mode == SearchMode::regex) {
        // Case is PCRE2's to fold: folding the pattern would change its syntax.
        std::shared_ptr<const CompiledRegex> regex;
        std::string error;
        if (!compile_regex(TextFolder({false, request.fold.width, request.fold.kana}, FoldSymbols::keep)
                               .fold(request.pattern),
                           request.fold.case_fold, regex, error)) {
            report_error("the regular expression does not compile: " + error);
            return EXIT_USAGE;
        }
        // The texts get the same width and kana folding as the pattern, with case left out again
        // because the compiled regex already handles it.
        text_query.fold = {false, request.fold.width, request.fold.kana};
        // Each call makes a new matcher, and the captured pointer keeps the one compiled regex
        // alive for all of them.
        text_query.matcher = [regex] { return make_regex_matcher(regex); };
    } else if (request.mode == SearchMode::text) {
        text_query.fold = request.fold;
        const std::u16string folded = TextFolder(request.fold).fold(request.pattern);
        text_query.matcher = [folded] { return make_fixed_string_matcher(folded); };
        text_query.fixed_string = folded;
    }

    bool matched = false, errors = false;
    for (const DictionaryTarget& target : targets) {
        // Cancelling leaves the loop but not the function: the status still follows from what was
        // matched or failed so far.
        if (cancel && cancel->load())
            break;
        // The descriptor names the file whose headwords may be kept.
        const HostDescriptor fd(open_without_waiting(target.path.c_str(), O_RDONLY | O_CLOEXEC));
        MappedFile mapped;
        std::string error;
        if (fd.get() < 0 || !mapped.open_descriptor(fd.get(), error)) {
            report_error(target.path, fd.get() < 0 ? std::strerror(errno) : error);
            errors = true;
            continue;
        }
        // A copy, because detection may fill it in while the target list stays as the caller gave
        // it.
        DictionaryChoice choice = target.choice;
        if (!target.registered)
            apply_detection(detection, mapped.data(), mapped.size(), choice);
        SearchedFile file;
        const FileKind kind = choice.type == DICTIONARY_KDIC ? FileKind::kdic : FileKind::pdic;
        if (!file.open(mapped.data(), mapped.size(), kind, coding_for(choice.index_encoding),
                       coding_for(choice.term_encoding), error)) {
            report_error(target.path, error);
            errors = true;
            continue;
        }
        if (request.ends_process)
            mapped.keep_until_exit();
        printer.begin_dictionary(target.label);
        if (request.mode == SearchMode::text || request.mode == SearchMode::regex) {
            text_query.keep_entries = !request.counting;
            // The kept headword list spares the walk of the blocks; a list
            // walked now that found damage is not used, and the search
            // reports the damage as it walks.
            HeadwordList headwords;
            // The query outlives this turn of the loop but the list does not, so the pointer from
            // the dictionary before must be dropped.
            text_query.headwords = nullptr;
            if (index_cache_enabled() && reads_blocks_by_headwords(file)) {
                bool damaged = false;
                if (fill_headword_list(fd.get(), file, headwords, [&](const PartProblem&) { damaged = true; }, cancel) &&
                    !damaged)
                    text_query.headwords = &headwords;
            }
            std::size_t found = 0;
            search_entry_texts(
                file, text_query,
                [&](TextHit& hit) {
                    printer.print(search_mode_name(request.mode), hit.headword, hit.text, -1);
                    ++found;
                    // Checked after the hit is printed and counted: with a limit of 2 the second
                    // hit gives 2 < 2, which is false, and ends the search. A failed printer ends
                    // it too.
                    return (request.limit == 0 || found < request.limit) && !printer.failed();
                },
                problem_reporter(target.path, file));
            matched = matched || found > 0;
        } else {
            // The search stands left of the || so that it runs even when an earlier dictionary has
            // matched.
            matched = search_headwords_of(fd.get(), file, target.path, request, printer, cancel) || matched;
        }
        printer.end_dictionary();
        // Output that fails ends the run at once, with the remaining dictionaries left unsearched.
        if (!printer.flush())
            return EXIT_USAGE;
    }
    // An unreadable dictionary outweighs matches found in the others.
    if (errors)
        return EXIT_USAGE;
    return matched ? EXIT_OK : EXIT_NOT_FOUND;
}
