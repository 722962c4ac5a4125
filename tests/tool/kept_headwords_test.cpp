// The kept headword list as the searches see it: kept, damaged, foreign,
// stale or turned off, every headword search and the full-text search (which
// finds a PDIC file's blocks by it) print the same as a walk of the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/index_cache_store.h"
#include "search/kept_headwords.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// "cat" and "cattle" both answer the prefix "ca", "dot" fits "d?t", and the last entry pairs a
// headword outside ASCII with a text that "CAT" finds only when case is ignored.
const char WORDS[] = "cat\tA small animal.\n"
                     "cattle\tCows and oxen.\n"
                     "dog\tAn animal kept as a pet.\n"
                     "dot\tA small round mark.\n"
                     "\xE7\x8C\xAB\tcat in Japanese\n";
// No headword here is also in WORDS, so a hit from the old list shows up in the output.
const char CHANGED_WORDS[] = "cab\tA taxi.\n"
                             "cot\tA small bed.\n"
                             "dug\tTook out of the ground.\n";

// Gives the first match in directory order, which is enough while the cache serves one dictionary.
// The iterator throws when the folder is missing, so a caller unsure of it checks first.
std::string kept_file(const std::string& cache)
{
    for (const auto& entry : std::filesystem::directory_iterator(cache + "/kelmo"))
        if (entry.path().extension() == ".headwords")
            return entry.path();
    return {};
}

// Returns void because ASSERT_NE needs that; a failed open ends only this helper, and the caller
// runs on.
void overwrite(const std::string& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// Every headword search of `file`, as one text.
std::string all_searches(const std::string& file, const std::vector<std::string>& extra = {})
{
    // The words sit near both lists: "cot" is one letter from "cat" and "dot", and is itself a
    // headword of CHANGED_WORDS.
    const std::vector<std::vector<std::string>> searches = {
        {"--prefix", "ca"},   {"--glob", "d?t"},           {"--glob", "*t*"},
        {"--fuzzy", "cot"},   {"--fuzzy", "--json", "dgo"}, {"--text", "small"},
        {"--text", "--ignore-case", "CAT"}, {"--regex", "sm.ll|c[aeiou]t"}};
    std::string out;
    for (const auto& search : searches) {
        const ToolRun run = run_tool(concat(concat(concat({"search"}, extra), search), {file}));
        // Status and error output count too, so a warning about a bad list would break the
        // comparison.
        out += std::to_string(run.status) + "\n" + run.out + run.err;
    }
    return out;
}

TEST(KeptHeadwords, SearchesPrintTheSameWithTheListKeptDamagedForeignOrStale)
{
    TempFolder temp;
    ScopedEnvironment environment;
    const std::string cache = temp.file("cache");
    environment.set("XDG_CACHE_HOME", cache);
    environment.clear("KELMO_NO_CACHE");
    for (const char* format : {"pdic5", "kdic"}) {
        SCOPED_TRACE(format);
        // Starting empty keeps the previous format's list from being the one kept_file() finds.
        std::filesystem::remove_all(cache);
        const std::string list = temp.write("words.tsv", WORDS);
        const std::string dictionary = temp.file(std::string("words.") + format);
        ASSERT_EQ(run_tool({"build", "--quiet", "--format", format, list, dictionary}).status, 0);
        // Within the margin of the file's change nothing is kept.
        const std::string walked = all_searches(dictionary);
        // Without a known hit, searches that all failed alike would still compare equal.
        EXPECT_NE(walked.find("cattle"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(cache + "/kelmo") && !kept_file(cache).empty());
        std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));

        // This round starts with no list and leaves one behind; the round after it starts with the
        // list in place.
        EXPECT_EQ(all_searches(dictionary), walked);
        const std::string kept = kept_file(cache);
        ASSERT_FALSE(kept.empty()) << "the headwords are kept";
        EXPECT_EQ(all_searches(dictionary), walked);
        EXPECT_EQ(all_searches(dictionary, {"--no-cache"}), walked);

        const std::string good = TempFolder::read(kept);
        // A well-formed list under another file's key: if it were believed, "cat" and "dog" would
        // vanish from the results.
        HeadwordList others;
        others.add(u"cattle", 0);
        others.add(u"zzz", 1);
        KeptHeadwordsKey foreign;
        foreign.identity = FileIdentity{1, 2, 3, 4, 5, 6};
        foreign.kind = 1;
        // The changed unit flips one bit 20 bytes before the end and keeps the length, so the size
        // alone cannot give it away.
        const std::pair<const char*, std::string> damages[] = {
            {"empty", ""},
            {"cut", good.substr(0, good.size() - 9)},
            {"a unit changed", good.substr(0, good.size() - 20) + static_cast<char>(good[good.size() - 20] ^ 0x01) +
                                   good.substr(good.size() - 19)},
            {"another file's", encode_kept_headwords(foreign, others)},
            {"foreign bytes", std::string(400, '\x5A')},
        };
        for (const auto& [what, bytes] : damages) {
            overwrite(kept, bytes);
            EXPECT_EQ(all_searches(dictionary), walked) << what;
            // ...and the same list is kept again in its place (taken anew).
            const std::string again = TempFolder::read(kept);
            ASSERT_EQ(again.size(), good.size()) << what;
            EXPECT_EQ(again.substr(0, 64), good.substr(0, 64)) << what;
            // Bytes 64 to 71 and the last 8 are not compared, as they may differ between two
            // takings of the same list.
            EXPECT_EQ(again.substr(72, again.size() - 80), good.substr(72, good.size() - 80)) << what;
        }

        // Changed in place, the same size of file or not: the new headwords.
        const std::string changed_list = temp.write("changed.tsv", CHANGED_WORDS);
        // The last round above left a whole, valid list of the old headwords, which is now stale.
        ASSERT_EQ(run_tool({"build", "--quiet", "--format", format, changed_list, dictionary}).status, 0);
        const std::string changed = all_searches(dictionary);
        EXPECT_EQ(changed, all_searches(dictionary, {"--no-cache"}));
        EXPECT_NE(changed.find("cot"), std::string::npos);
        EXPECT_EQ(changed.find("cattle"), std::string::npos);
    }
}

}  // namespace
