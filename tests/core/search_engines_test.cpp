// The search engines of the core: folding, wildcards, the bounded edit
// distance, the ordered parallel work, and the headword and full-text
// searches over small files built by the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "encoding/text_encoders.h"
#include "dictionary/entry_walk.h"
#include "search/block_chain.h"
#include "search/edit_distance.h"
#include "search/glob_pattern.h"
#include "search/headword_search.h"
#include "search/ordered_work.h"
#include "search/text_folding.h"
#include "search/text_search.h"

#ifdef KELMO_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace {

TEST(TextFolding, FoldsCaseWidthAndKanaAsAsked)
{
    struct Case {
        FoldOptions options;
        std::u16string text;
        std::u16string folded;
    };
    // The three flags ask for case, width and kana folding, in that order. Case folding maps one
    // character to one, so ß stays and a last Σ becomes σ. Width folding can shorten the text: the
    // six half-width units of the fifth case join into three.
    const Case cases[] = {
        {{true, false, false}, u"Straße ΣΑΣ", u"straße σασ"},
        {{true, false, false}, u"\u212A", u"k"},  // KELVIN SIGN folds to k
        {{false, true, false}, u"\uFF21\uFF42\uFF43\uFF11", u"Abc1"},
        {{false, true, false}, u"\uFF76\uFF9E\uFF8A\uFF9F\uFF73\uFF9E", u"ガパヴ"},  // marks join
        {{false, true, false}, u"\uFF9E", u"\u309B"},  // a mark alone stays a mark
        {{false, false, true}, u"ひらがなカタカナ", u"ヒラガナカタカナ"},
        {{true, true, true}, u"\uFF2B\uFF49\uFF4E\uFF47 きんぐ", u"king キング"},
        {{false, false, false}, u"Unchanged", u"Unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFolder(c.options).fold(c.text), c.folded);
    // Pattern symbols written in full width keep their width (and meaning).
    EXPECT_EQ(TextFolder({false, true, false}, FoldSymbols::keep).fold(u"\uFF0A\uFF41"), u"\uFF0Aa");
}

#ifdef KELMO_HAVE_ICU
TEST(TextFolding, CaseFoldingIsIcusSimpleFoldingForEveryBmpCharacter)
{
    const TextFolder folder({true, false, false});
    // Differences are counted and checked once at the end, so a wrong table gives one failure
    // instead of thousands.
    int differ = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // Surrogates were skipped above because half a pair is no character and cannot be folded
        // by itself.
        const char32_t expected = u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT);
        const std::u16string got = folder.fold(std::u16string(1, static_cast<char16_t>(c)));
        // Characters that fold out of the plane are left as they are.
        if (expected > 0xFFFF ? got[0] != c : got[0] != expected)
            ++differ;
    }
    EXPECT_EQ(differ, 0);
}
#endif

TEST(GlobPattern, MatchesWholeHeadwords)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        bool matches;
    };
    // A star takes any run, also an empty one, and a question mark takes one character, even one
    // of two units such as U+1F600. A backslash makes the next symbol literal, and at the end of
    // the pattern stands for itself. The last case has many ways to share out the letters among
    // its stars, which a matcher that tries them all would pay for.
    const Case cases[] = {
        {u"c*t", u"cat", true},       {u"c*t", u"cats", false},       {u"c?t", u"cat", true},
        {u"c?t", u"ct", false},       {u"*", u"", true},              {u"", u"", true},
        {u"", u"a", false},           {u"a**b", u"ab", true},         {u"*a*b*", u"xxaxxbxx", true},
        {u"\\*", u"*", true},         {u"\\*", u"a", false},          {u"a\\?", u"a?", true},
        {u"a\\", u"a\\", true},       {u"?", u"\U0001F600", true},    {u"??", u"\U0001F600", false},
        {u"*ab", u"aaab", true},      {u"a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobPattern(c.pattern).matches(c.text), c.matches) << "pattern " << testing::PrintToString(c.pattern);
    // Only an unescaped symbol counts as a wildcard; an escaped star is plain text.
    EXPECT_TRUE(GlobPattern::holds_wildcards(u"ca*"));
    EXPECT_FALSE(GlobPattern::holds_wildcards(u"ca\\*"));
}

// Optimal string alignment, the whole matrix, no shortcut.
int reference_distance(const std::u16string& a, const std::u16string& b)
{
    // d[i][j] is the distance between the first i units of a and the first j units of b, so the
    // answer is in the last cell.
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    // Against an empty string the distance is the length: every unit is removed, or in the next
    // loop added.
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of removing a unit, adding one, and replacing one, where equal units
            // cost nothing.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours that changed places cost one edit on top of what came before both.
            // For "ca" and "ac" this is d[0][0] + 1 = 1, where two replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

TEST(BoundedDistance, EqualsTheWholeMatrixWithinTheBound)
{
    // A swap is one edit. For "abc" a swap followed by an added b inside the pair would make 2,
    // but a swapped pair may not be edited again, so the distance is 3.
    EXPECT_EQ(BoundedDistance(u"ca", 3).distance(u"ac"), 1);
    EXPECT_EQ(BoundedDistance(u"ca", 3).distance(u"abc"), 3);  // restricted: no edit after a swap
    EXPECT_EQ(BoundedDistance(u"", 2).distance(u"ab"), 2);
    std::mt19937 random(22);
    // Bound 0 is included: there only equal strings have a distance, and every other pair must
    // give BEYOND.
    for (int bound = 0; bound <= 3; ++bound) {
        for (int round = 0; round < 3000; ++round) {
            // Three letters and one that shares a counting bucket with 'a'.
            const char16_t units[] = {u'a', u'b', u'c', static_cast<char16_t>(u'a' + 64)};
            std::u16string a, b;
            // Lengths run from 0 to 7, so empty strings and length differences beyond the bound
            // come up as well.
            for (int i = static_cast<int>(random() % 8); i > 0; --i)
                a += units[random() % 4];
            for (int i = static_cast<int>(random() % 8); i > 0; --i)
                b += units[random() % 4];
            BoundedDistance distance(a, bound);
            const int expected = reference_distance(a, b);
            ASSERT_EQ(distance.distance(b), expected <= bound ? expected : BoundedDistance::BEYOND)
                << "bound " << bound;
        }
    }
}

TEST(OrderedWork, SearchesUseTheCoresTheProcessMayRunOn)
{
    // The mask is kept so that it can be put back at the end; the test narrows it for the running
    // thread.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(search_threads(), static_cast<unsigned>(CPU_COUNT(&before)));
    cpu_set_t one;
    CPU_ZERO(&one);
    // The core this thread is running on is surely one it may use, whereas a fixed number such as
    // 0 might lie outside the mask.
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(search_threads(), 1u);
    // Without this the tests that follow in the same process would stay on one core.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(OrderedWork, TakesEveryItemInOrderAndStopsWhenAsked)
{
    std::vector<int> worked(1000, 0);
    std::vector<std::size_t> taken;
    OrderedWork job;
    job.ahead = 8;
    // Each call writes only the slot of its own item, so the workers need no lock here.
    job.work = [&](std::size_t item, unsigned) { worked[item] = static_cast<int>(item) * 2; };
    // An item may be taken only after its work is done and its write is visible, which the value
    // check shows. The calls must not overlap either, since they append to a plain vector.
    job.take = [&](std::size_t item) {
        EXPECT_EQ(worked[item], static_cast<int>(item) * 2);
        taken.push_back(item);
        return true;
    };
    EXPECT_TRUE(run_ordered_work(worked.size(), 6, job));
    ASSERT_EQ(taken.size(), worked.size());
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));

    taken.clear();
    // Items 0 to 8 return true and item 9 returns false. The push comes before the return, so the
    // item that stops the run is recorded too and ten are taken.
    job.take = [&](std::size_t item) {
        taken.push_back(item);
        return item < 9;
    };
    EXPECT_FALSE(run_ordered_work(worked.size(), 6, job));
    EXPECT_EQ(taken.size(), 10u);

    // The flag is already set when the run starts, so it must end as stopped without handing over
    // a single item.
    std::atomic<bool> cancel{true};
    job.cancel = &cancel;
    taken.clear();
    EXPECT_FALSE(run_ordered_work(worked.size(), 6, job));
    EXPECT_TRUE(taken.empty());
}

// A small dictionary in each format, with blocks small enough that the
// entries spread over many parts.
struct SmallFile {
    // The file is opened on a pointer into this string, so keep the string alive and unmoved while
    // the file is in use.
    std::string bytes;
    SearchedFile file;
};

// Gives 303 entries, sorted as the files store them, and the same on each call, so tests can call
// it again for the expected results.
std::vector<std::pair<std::u16string, std::u16string>> small_entries()
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (int i = 0; i < 300; ++i) {
        std::u16string headword = u"word";
        // Spells the number in letters, lowest digit first: 123 becomes "worddcb", and 0 leaves
        // "word" alone. Every number gets its own headword.
        for (int n = i; n > 0; n /= 10)
            headword += static_cast<char16_t>(u'a' + n % 10);
        // The multiples of 7 from 0 to 294 are 43 entries with "Cat" in the text; the other 257
        // get the text with a line break.
        entries.push_back({headword, i % 7 == 0 ? u"Seven and a Cat" : u"plain text\r\nline two"});
    }
    entries.push_back({u"cat", u"a small animal"});
    entries.push_back({u"Cart", u"a wagon"});
    // "Cat" right after a character beyond ASCII, which moves the BOCU-1 state.
    entries.push_back({u"\u00E9t\u00E9", u"\u00E9Cat, \u00C9T\u00C9"});
    // The order is by code unit, so "Cart" comes first, then "cat", then the "word" entries, and
    // the accented headword last.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Format 0 is KDIC, and any other number is the PDIC version to write. Version 5 stores BOCU-1,
// the others the western coding. The result is false when either writing or opening fails.
bool make_small_file(int format, SmallFile& out)
{
    std::vector<WriterEntry> encoded;
    for (const auto& [headword, text] : small_entries()) {
        WriterEntry entry;
        if (format == 5) {
            encode_bocu1(headword, entry.headword);
            encode_bocu1(text, entry.text);
        } else {
            encode_western(headword, entry.headword);
            encode_western(text, entry.text);
        }
        encoded.push_back(entry);
    }
    std::string error;
    bool written = false;
    if (format == 0) {
        KdicWriterOptions options;
        // A limit of 256 bytes, like the block size below, spreads the 303 entries over many
        // parts.
        options.max_record_text_bytes = 256;
        written = write_kdic(encoded, options, out.bytes, error);
    } else {
        PdicWriterOptions options;
        options.version = format;
        options.block_size = 256;
        written = write_pdic(encoded, options, out.bytes, error);
    }
    // The pointer goes into the caller's string, not a local one, so it still holds after the
    // return.
    const auto* data = reinterpret_cast<const unsigned char*>(out.bytes.data());
    return written && out.file.open(data, out.bytes.size(), format == 0 ? FileKind::kdic : FileKind::pdic,
                                    StoredCoding::western, StoredCoding::western, error);
}

class SearchOverFiles : public testing::TestWithParam<int> {};

TEST_P(SearchOverFiles, HeadwordSearchesSeeEveryHeadwordInFileOrder)
{
    SmallFile small;
    ASSERT_TRUE(make_small_file(GetParam(), small));
    HeadwordList list;
    std::vector<PartProblem> problems;
    ASSERT_TRUE(build_headword_list(small.file, list, [&](const PartProblem& p) { problems.push_back(p); }));
    EXPECT_TRUE(problems.empty());
    const auto entries = small_entries();
    ASSERT_EQ(list.size(), entries.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(list.headword(i), entries[i].first);
    // A higher part at the end than at the start shows that the list really was gathered from
    // several parts.
    EXPECT_GT(list.part(list.size() - 1), list.part(0));

    HeadwordQuery query;
    // The default mode looks at the start of a headword and minds case: "wordcab" holds these
    // letters further in, and "Cart" begins with a capital. With case folding "Cart" joins "cat".
    query.pattern = u"ca";
    std::vector<HeadwordHit> hits = search_headwords(list, query);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(list.headword(hits[0].index), u"cat");
    query.fold.case_fold = true;
    EXPECT_EQ(search_headwords(list, query).size(), 2u);

    query = HeadwordQuery{};
    query.mode = HeadwordMode::glob;
    // The unit digit is free and the ten digit is b, which is 1, so the numbers 10 to 19 match.
    // 110, "wordabb", does not, because the pattern covers the whole headword.
    query.pattern = u"word?b";
    EXPECT_EQ(search_headwords(list, query).size(), 10u);  // wordab .. wordjb

    query = HeadwordQuery{};
    query.mode = HeadwordMode::fuzzy;
    // "cat" is one replacement away. "Cart" is two, a replaced capital and an added a, since the
    // fresh query folds nothing.
    query.pattern = u"crt";
    query.distance = 2;
    hits = search_headwords(list, query);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(list.headword(hits[0].index), u"cat");
    EXPECT_EQ(hits[0].distance, 1);
    // Nearest first, and file order among equals. Both comparisons are strict, so no headword may
    // be listed twice.
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_TRUE(hits[i - 1].distance < hits[i].distance ||
                    (hits[i - 1].distance == hits[i].distance && hits[i - 1].index < hits[i].index));
    query.limit = 1;
    EXPECT_EQ(search_headwords(list, query).size(), 1u);
}

TEST_P(SearchOverFiles, TextSearchFindsTextsAndHeadwordsInFileOrder)
{
    SmallFile small;
    ASSERT_TRUE(make_small_file(GetParam(), small));
    const auto entries = small_entries();
    // Runs one query in four ways that must give the same hits, and returns only their headwords.
    // The first run, without filter or list, is the yardstick for the others.
    const auto run = [&](const std::u16string& pattern, FoldOptions fold) {
        TextQuery query;
        query.fold = fold;
        // The pattern is folded with the query's own options, or a capital in it could not match
        // folded text.
        const std::u16string folded = TextFolder(fold).fold(pattern);
        query.matcher = [folded] { return make_fixed_string_matcher(folded); };
        // The query is captured by reference, so each change made to it below takes effect at the
        // next call.
        const auto search = [&] {
            std::vector<std::u16string> found;
            search_entry_texts(
                small.file, query,
                [&](TextHit& hit) {
                    // Headword and text are joined by a tab, so the comparisons cover both. No
                    // headword here holds a tab, and cutting at the first one gives the headword
                    // back.
                    found.push_back(hit.headword + u"\t" + hit.text);
                    return true;
                },
                {});
            return found;
        };
        // Looked for in the stored bytes first, the hits are the same.
        const std::vector<std::u16string> decoding_all = search();
        query.fixed_string = folded;
        EXPECT_EQ(search(), decoding_all) << "with the stored-bytes filter";
        // Blocks found by the headword list and passed over unparsed: the same.
        HeadwordList list;
        EXPECT_TRUE(build_headword_list(small.file, list, {}));
        query.headwords = &list;
        EXPECT_EQ(search(), decoding_all) << "with the headword list";
        // Without a filter (as for a regular expression) every listed block is parsed.
        query.fixed_string.reset();
        EXPECT_EQ(search(), decoding_all) << "with the headword list and no filter";
        std::vector<std::u16string> headwords;
        for (const std::u16string& hit : decoding_all)
            headwords.push_back(hit.substr(0, hit.find(u'\t')));
        return headwords;
    };
    // The 43 multiples of 7 and the accented entry, 44 in all, in the order of the sorted entries,
    // which is also the order the hits must come in.
    std::vector<std::u16string> expected;
    for (const auto& [headword, text] : entries)
        if (text.find(u"Cat") != std::u16string::npos)
            expected.push_back(headword);
    EXPECT_EQ(run(u"Cat", {}), expected);
    // Folded, "cat" is in those texts and in the headword "cat".
    std::vector<std::u16string> folded;
    for (const auto& [headword, text] : entries)
        if (text.find(u"Cat") != std::u16string::npos || headword == u"cat")
            folded.push_back(headword);
    EXPECT_EQ(run(u"cat", {true, false, false}), folded);
    // The pattern runs across a line break. Of 303 entries, 44 hold "Cat" and two more, "cat" and
    // "Cart", have texts of their own, which leaves 257.
    EXPECT_EQ(run(u"text\r\nline", {}).size(), entries.size() - expected.size() - 2);
    EXPECT_TRUE(run(u"absent", {}).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, SearchOverFiles, testing::Values(4, 5, 0),
                         [](const testing::TestParamInfo<int>& info) {
                             // The names become part of the test names, so they must differ and
                             // use only letters, digits and underscores.
                             return info.param == 0 ? std::string("kdic") : "pdic" + std::to_string(info.param);
                         });

TEST(SearchedFileDamage, DamagedPartsAreReportedAndSkipped)
{
    SmallFile small;
    ASSERT_TRUE(make_small_file(4, small));
    // The second data block's first entry claims more bytes than the file has.
    const std::size_t header = 256;
    std::string& bytes = small.bytes;
    // The count of index blocks lies in the header, low byte first. The data blocks follow the
    // index, so with 4 index blocks the second data block starts at 256 + 1024 + 256 = 1536.
    const std::size_t index_blocks = static_cast<unsigned char>(bytes[148]) | (bytes[149] << 8);
    const std::size_t second = header + index_blocks * 256 + 256;
    // Low byte first, these two bytes make 0x7FFF, or 32,767.
    bytes[second + 2] = '\xFF';
    bytes[second + 3] = '\x7F';
    std::string error;
    // The bytes were changed after the first open, so the file is opened again over them.
    ASSERT_TRUE(small.file.open(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), FileKind::pdic,
                                StoredCoding::western, StoredCoding::western, error));
    HeadwordList list;
    std::vector<PartProblem> problems;
    build_headword_list(small.file, list, [&](const PartProblem& p) { problems.push_back(p); });
    ASSERT_FALSE(problems.empty());
    // Parts count from 0, so the second data block is part 1. The list must come out shorter but
    // not empty: the entries of other blocks are kept.
    EXPECT_EQ(problems[0].part, 1u);
    EXPECT_LT(list.size(), small_entries().size());
    EXPECT_GT(list.size(), 0u);
}

}  // namespace

namespace {

// Every block the walk visits, with its outcome, as the walk reports them.
std::vector<ChainedBlock> walked_blocks(const std::string& bytes, const PdicLayout& layout)
{
    std::vector<ChainedBlock> blocks;
    WalkVisitor visitor;
    // Only the block numbers and outcomes are compared, so the walk need not deliver texts.
    visitor.texts = false;
    visitor.entries = [&](std::uint32_t number, const std::vector<RawEntry>&) {
        blocks.push_back({number, true, true, ""});
    };
    visitor.problem = [&](std::uint32_t number, const std::string& reason) {
        // The index's unreached blocks come after the walk; they are no step.
        if (reason.find("is named by the index") == std::string::npos)
            blocks.push_back({number, false, false, reason});
    };
    walk_pdic_entries(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), layout, visitor);
    return blocks;
}

TEST(BlockChain, SharesJoinIntoTheWalksOwnChainAlsoInDamagedFiles)
{
    // Many small blocks, some entries spanning several, so that shares start
    // inside long blocks.
    std::vector<WriterEntry> entries;
    // Zero-padded numbers make the headwords ascend as text. Every 37th entry has 300 bytes of
    // text, which cannot fit one block of 64.
    for (int i = 0; i < 30000; ++i) {
        char headword[16];
        std::snprintf(headword, sizeof headword, "w%06d", i);
        entries.push_back({headword, std::string(i % 37 == 0 ? 300 : 10 + i % 20, 'a' + i % 26)});
    }
    PdicWriterOptions options;
    options.block_size = 64;
    options.wide_block_numbers = true;
    std::string bytes, error;
    ASSERT_TRUE(write_pdic(entries, options, bytes, error)) << error;
    std::mt19937 random(21);
    // Round 0 is the undamaged file, and each later round overwrites 20 bytes more than the one
    // before, up to 220. Rounds 3, 7 and 11 also lose up to 4,999 bytes at the end.
    for (int round = 0; round < 12; ++round) {
        std::string damaged = bytes;
        // The first 2048 bytes are left alone, which keeps the header readable; reading the layout
        // is asserted below.
        for (int i = 0; i < round * 20; ++i)
            damaged[2048 + random() % (damaged.size() - 2048)] = static_cast<char>(random());
        if (round % 4 == 3)
            damaged.resize(damaged.size() - random() % 5000);
        PdicLayout layout;
        ASSERT_TRUE(read_pdic_layout(reinterpret_cast<const unsigned char*>(damaged.data()), damaged.size(), layout,
                                     error));
        std::vector<ChainedBlock> walked = walked_blocks(damaged, layout);
        // One thread gives a chain without joins; 3 and 7 put the joins between shares in
        // different places, and each must equal the plain walk.
        for (unsigned threads : {1u, 3u, 7u}) {
            std::vector<ChainedBlock> chained =
                chain_pdic_blocks(reinterpret_cast<const unsigned char*>(damaged.data()), damaged.size(), layout,
                                  threads);
            // Blocks that parse without entries are not reported by the walk.
            chained.erase(std::remove_if(chained.begin(), chained.end(),
                                         [](const ChainedBlock& b) { return b.parsed && !b.has_entries; }),
                          chained.end());
            // Equal sizes are asserted first, so the loop below can index both lists.
            ASSERT_EQ(chained.size(), walked.size()) << "round " << round << ", " << threads << " threads";
            for (std::size_t i = 0; i < walked.size(); ++i) {
                ASSERT_EQ(chained[i].number, walked[i].number) << "round " << round << " at " << i;
                ASSERT_EQ(chained[i].parsed, walked[i].parsed);
                // Even the wording of the reason must agree, so a reader cannot tell which way a
                // damaged block was found.
                ASSERT_EQ(chained[i].reason, walked[i].reason);
            }
        }
    }
}

}  // namespace
