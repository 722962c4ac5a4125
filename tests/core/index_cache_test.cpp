// The kept index cache: its file format refuses anything it did not write
// whole, and a reader with a cache, a damaged one, a stale one or none
// gives the same pages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "dictionary/index_cache.h"
#include "dictionary/index_cache_store.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "platform/base/wide_string.h"
#include "support/dictionary_fixtures.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

// A set of facts that agree with each other, as the base the refusal cases change one at a time.
// 70 entries in runs of 32 start at entries 0, 32 and 64, so there must be three run starts, and
// the last run holds six entries. A change to `known` needs a matching change to `run_starts`.
IndexFacts sample_facts()
{
    IndexFacts facts;
    facts.identity = FileIdentity{65024, 1234567, 206260480, 1767000000123456789, 1767000000223456789, 0xABCDEF};
    facts.identity_taken_ns = 1767000009000000000;
    facts.layout = CachedIndexLayout{256, 1468672, 3, 4};
    facts.known = 70;
    facts.in_order = 65;
    facts.run_starts = {0, 700, 1500};
    facts.known_end = 2000;
    return facts;
}

// The size goes along with the pointer, so zero bytes inside the data and an empty string are
// passed on as they are.
bool parses(const std::string& bytes, IndexFacts& facts)
{
    return parse_index_facts(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), facts);
}

TEST(IndexCacheFormat, ReadsBackWhatItWroteAndNothingElse)
{
    const IndexFacts facts = sample_facts();
    const std::string bytes = encode_index_facts(facts);
    // The same object takes the result of the refused parses further down, so its fields are
    // compared here, before those run.
    IndexFacts read;
    ASSERT_TRUE(parses(bytes, read));
    EXPECT_EQ(read.identity, facts.identity);
    EXPECT_EQ(read.layout, facts.layout);
    EXPECT_EQ(read.identity_taken_ns, facts.identity_taken_ns);
    EXPECT_EQ(read.known, facts.known);
    EXPECT_EQ(read.in_order, facts.in_order);
    EXPECT_EQ(read.known_end, facts.known_end);
    EXPECT_EQ(read.complete, facts.complete);
    EXPECT_EQ(read.run_starts, facts.run_starts);

    // Cut anywhere, or any bit changed: refused.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parses(bytes.substr(0, size), read)) << "cut to " << size;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // The bit number moves with the position, so byte 0 has bit 0 changed, byte 7 has bit 7
        // and byte 8 has bit 0 again. One bit per byte keeps the loop short and still touches each
        // byte of the format.
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (at % 8)));
        EXPECT_FALSE(parses(damaged, read)) << "bit changed at " << at;
    }
    EXPECT_FALSE(parses(bytes + std::string(1, '\0'), read));
}

// Facts that could only mislead a lookup are refused even with a sound
// checksum.
TEST(IndexCacheFormat, RefusesFactsThatDisagreeWithThemselves)
{
    // Each change breaks one rule, most by the smallest step. An entry takes at least five bytes,
    // so the second run cannot start before 32 * 5 = 160 and 159 is refused; the six entries after
    // 1500 need a known end of at least 1530, and 1529 is refused.
    const std::pair<const char*, std::function<void(IndexFacts&)>> cases[] = {
        {"in order beyond the known", [](IndexFacts& f) { f.in_order = f.known + 1; }},
        {"a run start missing", [](IndexFacts& f) { f.run_starts.pop_back(); }},
        {"a run start too many", [](IndexFacts& f) { f.run_starts.push_back(1900); }},
        {"runs not rising", [](IndexFacts& f) { f.run_starts[2] = f.run_starts[1]; }},
        {"a run too short for its entries", [](IndexFacts& f) { f.run_starts[1] = INDEX_CACHE_RUN * 5 - 1; }},
        {"first run not at the start", [](IndexFacts& f) { f.run_starts[0] = 1; }},
        {"known end before the last entries", [](IndexFacts& f) { f.known_end = 1500 + 6 * 5 - 1; }},
        {"known end past the index", [](IndexFacts& f) { f.known_end = f.layout.size + 1; }},
        {"an odd number width", [](IndexFacts& f) { f.layout.position_width = 3; }},
        {"an unknown coding", [](IndexFacts& f) { f.layout.coding = 9; }},
        {"an index past 32-bit offsets", [](IndexFacts& f) { f.layout.size = 0x100000000ull; }},
        {"nothing known but a run", [](IndexFacts& f) {
             // in_order goes to zero too, or the facts would already be refused for having more
             // entries in order than known. What is left to object to is three run starts for no
             // entries.
             f.known = 0;
             f.in_order = 0;
         }},
    };
    IndexFacts read;
    // The unchanged facts must pass first; otherwise the refusals below could come from the sample
    // itself and would prove nothing about the changes.
    ASSERT_TRUE(parses(encode_index_facts(sample_facts()), read));
    for (const auto& [what, change] : cases) {
        // A fresh copy for each case, so that one change cannot carry over into the next.
        IndexFacts facts = sample_facts();
        change(facts);
        EXPECT_FALSE(parses(encode_index_facts(facts), read)) << what;
    }

    // A table of an index of pairs (KDIC's): 70 pairs of two bytes at least,
    // the last perhaps cut short after its first string.
    auto pairs = [] {
        // These facts sit on the very edge of what is accepted: the second run starts at 64, which
        // is 32 pairs of two bytes, and the known end is 1011, one byte less than six whole pairs
        // after 1000. The cases below can then step over the edge by a single byte.
        IndexFacts facts = sample_facts();
        facts.layout = CachedIndexLayout{500, 3000, 0, 0};
        facts.settled = true;
        facts.bytes_sorted = true;
        facts.complete = true;
        facts.in_order = 0;
        facts.run_starts = {0, 64, 1000};
        facts.known_end = 1000 + 6 * 2 - 1;
        return facts;
    };
    ASSERT_TRUE(parses(encode_index_facts(pairs()), read));
    EXPECT_EQ(read.run_starts, pairs().run_starts);
    // Byte 63 is too early for the second run, 1010 is too early for the known end, and 3001 lies
    // past an area of 3000 bytes. Unlike the first kind of index, a table of pairs also has to
    // cover the whole index and have its order settled.
    const std::pair<const char*, std::function<void(IndexFacts&)>> pair_cases[] = {
        {"a run too short for its pairs", [](IndexFacts& f) { f.run_starts[1] = INDEX_CACHE_RUN * 2 - 1; }},
        {"known end before the last pairs", [](IndexFacts& f) { f.known_end = 1000 + 6 * 2 - 2; }},
        {"known end past the area", [](IndexFacts& f) { f.known_end = f.layout.size + 1; }},
        {"a table of part of the index", [](IndexFacts& f) { f.complete = false; }},
        {"a table without the order", [](IndexFacts& f) { f.settled = false; }},
        {"runs not rising", [](IndexFacts& f) { f.run_starts[2] = f.run_starts[1]; }},
    };
    for (const auto& [what, change] : pair_cases) {
        IndexFacts facts = pairs();
        change(facts);
        EXPECT_FALSE(parses(encode_index_facts(facts), read)) << what;
    }
}

// A PDIC 4 dictionary of WORDS entries, one block each.
constexpr int WORDS = 300;

// The zero padding makes byte order follow number order (w0099 before w0100), which a sorted index
// needs. The buffer holds the letter, the longest int and the zero byte.
std::string word_at(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "w%04d", i);
    return name;
}

// Entry i of the index points to block i, and that block holds the same headword with its own
// text. A lookup that picks the wrong block therefore shows up as a different page.
std::string words_dictionary()
{
    std::string index;
    std::vector<std::string> blocks;
    for (int i = 0; i < WORDS; ++i) {
        index += pdic_index_entry(static_cast<std::uint32_t>(i), word_at(i));
        blocks.push_back(pdic_block({pdic_v4_entry(0, word_at(i), "text of " + word_at(i))}));
    }
    PdicHeader header;
    // Rounds up to whole 256-byte blocks with four bytes more than the entries take: 252 bytes of
    // entries fill one block, 253 need two.
    header.index_blocks = static_cast<std::int16_t>((index.size() + 4 + 255) / 256);
    return pdic_file(header, index, blocks);
}

// Gives each test its own dictionary and cache folder. Readers find the cache through the
// environment, so a test steers them by changing variables, folder modes or file bytes between one
// open and the next.
class IndexCacheFiles : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the dictionary is already written when the
    // variables are set. KELMO_NO_CACHE is cleared because a value inherited from the shell would
    // turn the cache off, and the folder gets mode 0700 because one open to others is refused.
    IndexCacheFiles()
    {
        environment.set("XDG_CACHE_HOME", cache);
        environment.set("HOME", temp.path());
        environment.clear("KELMO_NO_CACHE");
        ::mkdir(cache.c_str(), 0700);
    }

    // Each call opens a new reader, which is what makes it look at the cache file again. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<PdicDictionary> open_reader() const
    {
        auto reader = std::make_unique<PdicDictionary>(utf8_to_utf16(dictionary).c_str(), 0, 0);
        EXPECT_EQ(reader->open(), 1);
        return reader;
    }
    // A lookup does more than fill the page: it can also extend the kept cache, so the order of
    // calls to this matters to tests that look at the cache file.
    static std::u16string page_of(PdicDictionary& reader, const std::string& word)
    {
        PageBuffer page;
        reader.lookup(page.data(), utf8_to_utf16(word).c_str());
        EXPECT_TRUE(page.is_sound());
        return page.text();
    }
    // Every word, some absent ones and the words around them, through a
    // reader that keeps no cache.
    std::vector<std::string> words() const
    {
        // Besides every seventh word, this covers the edges: "a" sorts before the first headword,
        // "w0150x" falls between two, "w0299" is the last, and "x" and "zzz" lie past the end,
        // which makes a reader go through the whole index. "w0099" is needed by the test that
        // changes the file in place.
        std::vector<std::string> all = {"", "a", "w", "w0099", "w0150x", "w0299", "x", "zzz"};
        for (int i = 0; i < WORDS; i += 7)
            all.push_back(word_at(i));
        return all;
    }
    // The reference the other passes are held to. The variable must be set before the reader
    // opens, and leaving the function puts the old setting back, so later readers may use the
    // cache again.
    std::vector<std::u16string> pages_without_cache() const
    {
        ScopedEnvironment off;
        off.set("KELMO_NO_CACHE", "1");
        auto reader = open_reader();
        EXPECT_FALSE(reader->index_cache_state().kept);
        std::vector<std::u16string> pages;
        for (const auto& word : words())
            pages.push_back(page_of(*reader, word));
        return pages;
    }
    // One reader answers the whole list, so later words also run on what earlier ones taught it.
    // Pages are matched by position, which relies on words() giving the same list each time.
    void expect_pages(const std::vector<std::u16string>& expected, const char* what) const
    {
        auto reader = open_reader();
        const auto all = words();
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(page_of(*reader, all[i]), expected[i]) << what << ": " << all[i];
    }
    // Past the margin of the file's last change, so that a cache is kept.
    static void wait_past_margin()
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));
    }

    // The order of these members matters: `cache` and `dictionary` are built from `temp`, so it
    // has to be declared before them.
    ScopedEnvironment environment;
    TempFolder temp;
    std::string cache = temp.file("cache");
    std::string dictionary = temp.write("words.dic", words_dictionary());
};

TEST_F(IndexCacheFiles, ACacheDamagedStaleOrMissingGivesTheSamePages)
{
    wait_past_margin();
    const std::vector<std::u16string> expected = pages_without_cache();
    std::string cache_file;
    {
        // Nothing has been written yet, so the reader may keep a cache but finds none to match.
        // The lookup of w0250 then writes one, and the block ends the reader before the file is
        // examined.
        auto cold = open_reader();
        const auto state = cold->index_cache_state();
        ASSERT_TRUE(state.kept);
        EXPECT_FALSE(state.matched);
        page_of(*cold, "w0250");
        cache_file = cold->index_cache_state().path;
    }
    struct stat info {};
    ASSERT_EQ(::stat(cache_file.c_str(), &info), 0) << "the first lookup keeps what it learnt";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((cache + "/kelmo").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    {
        auto warm = open_reader();
        EXPECT_TRUE(warm->index_cache_state().matched);
        // Reaching w0250 means having passed entries 0 to 250, which is 251 of them. The reader
        // has made no lookup of its own, so this count comes from the file.
        EXPECT_GE(warm->index_cache_state().known, 251u);
    }
    // The first pass starts from the part of the index learnt so far and extends it to the end;
    // the second starts from the finished cache. Both ways must give the reference pages.
    expect_pages(expected, "warm, growing");
    expect_pages(expected, "warm");
    {
        auto whole = open_reader();
        EXPECT_TRUE(whole->index_cache_state().complete) << "the lookups above reached the end";
    }

    // Read after the passes above, so the damage is done to a cache of the whole index.
    const std::string good = TempFolder::read(cache_file);
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"cut", good.substr(0, good.size() / 2)},
        {"a byte changed", good.substr(0, 100) + static_cast<char>(good[100] ^ 0x10) + good.substr(101)},
        {"longer", good + "x"},
        {"not ours at all", std::string(4096, 'K')},
    };
    for (const auto& [what, bytes] : damages) {
        {
            // Writing over the existing file keeps its mode, so a refusal comes from the bytes and
            // not from the permissions. Each round writes its bytes anew, as the lookups of the
            // round before may have replaced the file.
            FILE* out = std::fopen(cache_file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        EXPECT_FALSE(open_reader()->index_cache_state().matched) << what;
        expect_pages(expected, what);
    }

    // Changed in place within the same second, size and name kept: the
    // cache of the file as it was is not used, and none is kept of the
    // changed file until the margin has passed.
    ASSERT_TRUE(open_reader()->index_cache_state().kept);
    {
        // Opened without truncating, and five bytes are written over five, so name, size and inode
        // stay the same and a reader cannot tell the change from those.
        const int fd = ::open(dictionary.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string text = words_dictionary();
        // The headword "w0100" of the index becomes "w0099", which moves
        // the word w0099's block choice to block 100.
        const std::size_t at = text.find("w0100");
        // The blocks hold the text "w0100" as well; the first match is taken because the index
        // comes before them. The index then has w0099 at entries 99 and 100.
        ASSERT_EQ(::pwrite(fd, "w0099", 5, static_cast<off_t>(at)), 5);
        ::close(fd);
    }
    const std::vector<std::u16string> changed = pages_without_cache();
    // Makes sure the edit is visible in at least one page; if it were not, using the stale cache
    // would go unnoticed below.
    EXPECT_NE(changed, expected);
    EXPECT_FALSE(open_reader()->index_cache_state().matched);
    expect_pages(changed, "changed in place");
    // The lookups just made ran too soon after the change to leave a cache behind, so a new reader
    // still finds nothing that matches. A wait before this line would change the outcome.
    EXPECT_FALSE(open_reader()->index_cache_state().matched) << "nothing kept within the margin";
}

// A cache folder that someone else could change is not used, nor is a run
// that turns the cache off.
TEST_F(IndexCacheFiles, NoCacheWithoutAPrivateFolderOrWhenTurnedOff)
{
    // Without the wait, the file's recent change alone would keep the cache off, and the checks on
    // the folder would pass for the wrong reason.
    wait_past_margin();
    const std::vector<std::u16string> expected = pages_without_cache();
    ::chmod(cache.c_str(), 0777);
    EXPECT_FALSE(open_reader()->index_cache_state().kept) << "a cache folder open to all";
    ::chmod(cache.c_str(), 0700);
    const std::string elsewhere = temp.file("elsewhere");
    ::mkdir(elsewhere.c_str(), 0700);
    // The link leads to a folder that is itself private (0700), so the refusal can only be due to
    // `kelmo` being a link. The call also needs that name to be free, which holds as long as the
    // refused reader before it created nothing.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (cache + "/kelmo").c_str()), 0);
    EXPECT_FALSE(open_reader()->index_cache_state().kept) << "kelmo a link";
    expect_pages(expected, "no folder");
    ::unlink((cache + "/kelmo").c_str());
    {
        ScopedEnvironment off;
        off.set("KELMO_NO_CACHE", "1");
        EXPECT_FALSE(open_reader()->index_cache_state().kept);
    }
    // With the link gone and the variable restored the cache is kept again, which shows that the
    // refusals above came from those conditions and not from the dictionary.
    EXPECT_TRUE(open_reader()->index_cache_state().kept);
}

}  // namespace

namespace {

// An index read or checked whole when the file opens (KDIC's, a Japanese
// PDIC 4 one) keeps the order of the whole index in its cache: here
// Shift-JIS headwords sorted by their bytes (not by their characters), so
// that a Japanese reading searches by bytes.
TEST(IndexCacheWholeOrder, TheKeptOrderGivesTheSamePages)
{
    ScopedEnvironment environment;
    TempFolder temp;
    environment.set("XDG_CACHE_HOME", temp.file("cache"));
    environment.clear("KELMO_NO_CACHE");
    // Keep this list in rising byte order (82 60, 82 A0, 88 9F), since the index, the blocks and
    // the records are all built from it in this order and nothing sorts them afterwards.
    const std::vector<std::string> headwords = {"a", "b", "\x82\x60", "\x82\xA0", "\x88\x9F"};
    std::vector<std::string> records;
    std::string index;
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        records.push_back(kdic_literals(headwords[i] + "\ttext\n"));
        index += pdic_index_entry(static_cast<std::uint32_t>(i), headwords[i]);
        blocks.push_back(pdic_block({pdic_v4_entry(0, headwords[i], "text")}));
    }
    const std::u16string kdic = utf8_to_utf16(temp.write("words.pdb", kdic_file(headwords, records)));
    const std::u16string pdic = utf8_to_utf16(temp.write("words.dic", pdic_file(PdicHeader{}, index, blocks)));
    // Waits once, after both files are written. Any sooner and the cold pass would keep no cache
    // for the warm pass to match.
    std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));
    const std::vector<std::u16string> words = {u"", u"a", u"c", u"\u3042", u"\u3044", u"\u4E9C", u"\uFF21", u"\uFFFF"};
    struct Case {
        const char* what;
        std::int32_t type;
        std::int32_t encoding;
    };
    // The first two cases read the same KDIC file in different encodings. The second still expects
    // its cold pass to find no match, so a cache kept for one encoding must not serve the other.
    for (const Case c : {Case{"KDIC, Western", DICTIONARY_KDIC, ENCODING_WESTERN},
                         Case{"KDIC, Japanese", DICTIONARY_KDIC, ENCODING_JAPANESE},
                         Case{"PDIC 4, Japanese", DICTIONARY_PDIC, ENCODING_JAPANESE}}) {
        SCOPED_TRACE(c.what);
        const std::u16string& path = c.type == DICTIONARY_KDIC ? kdic : pdic;
        // Checks `matched` right after opening, before a lookup can write anything, so it tells
        // what the pass before left behind.
        auto pages = [&](const char* when, bool matched) {
            auto reader = make_dictionary(c.type, path.c_str(), c.encoding, c.encoding);
            EXPECT_EQ(reader->open(), 1);
            EXPECT_EQ(reader->index_cache_state().matched, matched) << when;
            std::vector<std::u16string> all;
            for (const auto& word : words) {
                PageBuffer page;
                reader->lookup(page.data(), word.c_str());
                all.push_back(page.text());
            }
            return all;
        };
        std::vector<std::u16string> expected;
        {
            ScopedEnvironment off;
            off.set("KELMO_NO_CACHE", "1");
            expected = pages("no cache", false);
        }
        // The order of these two passes matters: the cold one finds no cache and leaves the one
        // that the warm one must match.
        EXPECT_EQ(pages("cold", false), expected);
        EXPECT_EQ(pages("warm", true), expected);
        auto reader = make_dictionary(c.type, path.c_str(), c.encoding, c.encoding);
        // No lookup is made here, so the settled order is known from opening alone.
        reader->open();
        EXPECT_TRUE(reader->index_cache_state().settled);
    }
}

}  // namespace
