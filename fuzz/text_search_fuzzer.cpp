// The full-text search over arbitrary bytes taken as PDIC and as KDIC, in a
// Western and a BOCU-1 coding: nothing is read outside the bytes, every
// search ends, and each way of reading the parts finds the same entries as
// decoding everything: through the stored bytes' filter, and, where a walk
// found no damaged part, through the headword list with and without it.
//
// Input: the file. The string looked for is the start of its first
// headword, so that searches find something.
//
// The process keeps to one core, so the searches start no threads: starting
// them under the sanitizers would cost most of each run.
#include <sched.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/headword_list.h"
#include "search/searched_file.h"
#include "search/text_folding.h"
#include "search/text_search.h"

namespace {

struct Found {
    std::vector<std::u16string> hits;  // part, headword and text of each
    std::size_t problems = 0;
};

Found search(const SearchedFile& file, const std::u16string& folded, const FoldOptions& fold, bool filtered,
             const HeadwordList* list)
{
    TextQuery query;
    query.fold = fold;
    query.matcher = [folded] { return make_fixed_string_matcher(folded); };
    if (filtered)
        query.fixed_string = folded;
    query.headwords = list;
    Found found;
    search_entry_texts(
        file, query,
        [&](TextHit& hit) {
            found.hits.push_back(std::u16string(1, static_cast<char16_t>(hit.part)) + hit.headword + u'\t' +
                                 hit.text);
            return true;
        },
        [&](const PartProblem&) { ++found.problems; });
    return found;
}

void search_every_way(const SearchedFile& file, bool case_fold)
{
    HeadwordList list;
    bool damaged = false;
    build_headword_list(file, list, [&](const PartProblem&) { damaged = true; });
    const FoldOptions fold{case_fold, false, false};
    const std::u16string pattern =
        list.size() > 0 ? std::u16string(list.headword(0).substr(0, 3)) : std::u16string(u"e");
    const std::u16string folded = TextFolder(fold).fold(pattern);

    const Found decoded = search(file, folded, fold, false, nullptr);
    if (search(file, folded, fold, true, nullptr).hits != decoded.hits)
        std::abort();
    if (damaged)
        return;
    // A list from a sound walk: the same entries, and no part fails to read.
    for (bool filtered : {true, false}) {
        const Found listed = search(file, folded, fold, filtered, &list);
        if (listed.hits != decoded.hits || listed.problems != 0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (FileKind kind : {FileKind::pdic, FileKind::kdic}) {
        for (StoredCoding coding : {StoredCoding::western, StoredCoding::bocu1}) {
            SearchedFile file;
            std::string error;
            if (!file.open(data, size, kind, coding, coding, error))
                continue;
            search_every_way(file, coding == StoredCoding::bocu1);
        }
    }
    return 0;
}
