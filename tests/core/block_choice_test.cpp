#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache.h"
#include "dictionary/index_cache_store.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/kdic_kept_index.h"
#include "dictionary/kdic_parse.h"
#include "dictionary/memory_index_source.h"
#include "dictionary/pdic_dictionary.h"
#include "dictionary/stored_index.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"
#include "settings/settings_record.h"
#include "support/dictionary_fixtures.h"
#include "support/message_recorder.h"
#include "support/opened_reader.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::string>;

// A stored index set directly, to test the block choice alone; `paired`,
// each headword followed by a second string, as KDIC stores them.
class FixedIndex final : public StoredIndex {
public:
    FixedIndex(const Bytes& headwords, HeadwordCoding coding, bool paired = false) : coding_of_layout(coding)
    {
        std::vector<std::size_t> starts;
        for (const auto& headword : headwords) {
            starts.push_back(area.size());
            area += headword + '\0';
            if (paired)
                area += std::string("x") + '\0';
        }
        std::unique_ptr<unsigned char[]> bytes = make_buffer(area.size());
        std::memcpy(bytes.get(), area.data(), area.size());
        end_buffer(bytes.get(), area.size());
        const int count = static_cast<int>(headwords.size());
        adopt(std::move(bytes), IndexLayout{area.size(), count, 0, coding, paired});
        for (int i = 0; i < count; ++i)
            set_entry(i, starts[i], headwords[i].size(), static_cast<std::uint32_t>(i));
        finish(count);
    }

    // The facts a KDIC reader's cache keeps of the index, through the cache
    // file's bytes.
    IndexFacts kept_table()
    {
        IndexFacts facts;
        facts.layout = CachedIndexLayout{0, area.size(), static_cast<std::uint8_t>(coding_of_layout), 0};
        const IndexOrderFacts order = settle_order();
        facts.settled = order.settled;
        facts.bytes_sorted = order.bytes_sorted;
        facts.all_plain = order.all_plain;
        facts.decoded_in_order = order.decoded_in_order;
        run_table(facts.run_starts, facts.known_end);
        facts.known = static_cast<std::uint32_t>(entry_count());
        facts.complete = true;
        const std::string bytes = encode_index_facts(facts);
        IndexFacts read;
        EXPECT_TRUE(parse_index_facts(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), read));
        return read;
    }

    HeadwordCoding coding_of_layout;
    std::string area;
};

std::u16string widen_bytes(const std::string& bytes)
{
    std::u16string units;
    for (char c : bytes)
        units.push_back(static_cast<unsigned char>(c));
    return units;
}

// Each headword decoded as the readers have always decoded it.
std::u16string decoded(const std::string& bytes, HeadwordCoding coding)
{
    std::vector<WCHAR> units(bytes.size() + 2, 0);
    std::u16string widened = widen_bytes(bytes);
    std::copy(widened.begin(), widened.end(), units.begin());
    switch (coding) {
    case HeadwordCoding::bytes_as_units: break;
    case HeadwordCoding::shift_jis_widened: JapaneseConverter().decode_in_place(units.data()); break;
    case HeadwordCoding::shift_jis_counted:
        JapaneseConverter().decode(units.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
        break;
    case HeadwordCoding::bocu1: Bocu1Decoder().decode_in_place(units.data()); break;
    }
    return std::u16string(units.data());
}

// The word's Shift-JIS bytes as the byte-order rule defines them, found by
// searching the table cell by cell.
bool search_bytes(const std::u16string& word, std::string& out)
{
    out.clear();
    for (char16_t unit : word) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        if (unit >= 0xFF61 && unit <= 0xFF9F) {
            out += static_cast<char>(unit - 0xFEC0);
            continue;
        }
        const auto* cell = std::find(std::begin(jis_table), std::end(jis_table), unit);
        if (cell == std::end(jis_table))
            return false;
        const int row = static_cast<int>(cell - jis_table) / JIS_CELLS + 1;
        const int column = static_cast<int>(cell - jis_table) % JIS_CELLS + 1;
        const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
        const int trail = row % 2 == 1 ? column + (column <= 63 ? 0x3F : 0x40) : column + 0x9E;
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
    }
    return true;
}

int unsigned_compare(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str());
}

// The block choice as written down: a linear scan over the decoded headwords;
// for a Japanese index sorted by its bytes and not once decoded, over the
// stored bytes with the word's Shift-JIS bytes, where the word has them.
int scan(const Bytes& stored, HeadwordCoding coding, const std::u16string& word)
{
    std::vector<std::u16string> headwords;
    for (const auto& bytes : stored)
        headwords.push_back(decoded(bytes, coding));
    const bool japanese = coding == HeadwordCoding::shift_jis_widened || coding == HeadwordCoding::shift_jis_counted;
    bool bytes_in_order = true;
    bool decoded_in_order = true;
    for (std::size_t i = 1; i < stored.size(); ++i) {
        bytes_in_order = bytes_in_order && unsigned_compare(stored[i - 1], stored[i]) <= 0;
        decoded_in_order = decoded_in_order && wide_compare(headwords[i - 1].c_str(), headwords[i].c_str()) <= 0;
    }
    std::string encoded;
    std::size_t i = 0;
    if (japanese && bytes_in_order && !decoded_in_order && search_bytes(word, encoded)) {
        while (i < stored.size() && unsigned_compare(stored[i], encoded) <= 0)
            ++i;
    } else {
        while (i < headwords.size() && wide_compare(headwords[i].c_str(), word.c_str()) <= 0)
            ++i;
    }
    return i > 0 ? static_cast<int>(i) - 1 : 0;
}

// Random indexes of short headwords sorted by their bytes, with at most one
// fault, and words around them.
class FaultyIndexes {
public:
    enum class Fault { swapped, not_plain, none, unsorted };

    FaultyIndexes(unsigned seed, std::size_t longest) : random(seed), longest(longest) {}

    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
    // Up to longest - 1 units; with `long_ones`, now and then a headword
    // longer than one read of a bisection.
    std::u16string text(bool long_ones = false)
    {
        std::u16string t;
        for (std::size_t n = pick(longest); n > 0; --n)
            t.push_back(units[pick(units.size())]);
        if (long_ones && pick(40) == 0)
            t.append(300 + pick(300), u'a');
        return t;
    }
    Bytes index(HeadwordCoding coding, std::size_t most, Fault fault, bool long_ones = false)
    {
        Bytes stored(1 + pick(most));
        for (auto& bytes : stored) {
            const std::u16string t = text(long_ones);
            if (coding == HeadwordCoding::bocu1) {
                encode_bocu1(t, bytes);
            } else {
                for (char16_t unit : t)
                    bytes.push_back(static_cast<char>(unit < 0x100 ? unit : u'z'));
            }
        }
        if (fault != Fault::unsorted)
            std::sort(stored.begin(), stored.end(),
                      [](const std::string& a, const std::string& b) { return unsigned_compare(a, b) < 0; });
        const std::size_t at = pick(stored.size());
        if (fault == Fault::swapped)
            std::swap(stored[at], stored[pick(stored.size())]);
        if (fault == Fault::not_plain && coding == HeadwordCoding::bocu1)
            stored[at] = (at > 0 ? stored[at - 1] : std::string()) + odd_bocu1[pick(odd_bocu1.size())];
        return stored;
    }
    // Random words, every third a prefix of a headword.
    std::vector<std::u16string> words(const Bytes& stored, HeadwordCoding coding, int count)
    {
        std::vector<std::u16string> all;
        for (int n = 0; n < count; ++n) {
            std::u16string word = text();
            if (n % 3 == 0) {
                word = decoded(stored[pick(stored.size())], coding);
                word.resize(pick(word.size() + 1));
            }
            all.emplace_back(word.c_str());
        }
        return all;
    }

    std::mt19937 random;

private:
    std::size_t longest;
    const std::u16string units = u"abAB \u00E9\u3042\u4E00\uFFFF";
    const std::vector<std::string> odd_bocu1 = {"\xFF\x91", "\xFC\xFF\x5D", "\xD0\x07", "\x70"};
};

class BlockChoice : public ::testing::Test {
protected:
    FixedIndex make(const Bytes& headwords, HeadwordCoding coding) { return FixedIndex(headwords, coding); }
};

TEST_F(BlockChoice, LastHeadwordNotGreaterThanTheWord)
{
    struct Case {
        std::vector<std::u16string> index;
        std::u16string word;
        int chosen;
    };
    const Case cases[] = {
        {{u"b", u"d", u"f"}, u"a", 0},
        {{u"b", u"d", u"f"}, u"b", 0},
        {{u"b", u"d", u"f"}, u"c", 0},
        {{u"b", u"d", u"f"}, u"d", 1},
        {{u"b", u"d", u"f"}, u"e", 1},
        {{u"b", u"d", u"f"}, u"f", 2},
        {{u"b", u"d", u"f"}, u"z", 2},
        // Two consecutive equal headwords: the later one.
        {{u"b", u"d", u"d", u"f"}, u"d", 2},
        // Code-unit order: B (U+0042) is below a (U+0061).
        {{u"B", u"b"}, u"a", 0},
        // An unsorted index stops at the first greater headword.
        {{u"m", u"c", u"x"}, u"d", 0},
        {{u"m", u"c", u"x"}, u"n", 1},
        {{u"", u"a"}, u"", 0},
        {{u"ab", u"abc", u"abd"}, u"abc", 1},
        {{u"\uFF21", u"\u3042"}, u"\uFF22", 1},
    };
    // Each index in every encoding that can hold it and compares by the
    // decoded text (Shift-JIS in byte order has its own rule, below).
    for (const Case& c : cases) {
        const char* encodings[] = {"western", "bocu1"};
        for (const char* encoding : encodings) {
            Bytes stored;
            bool fits = true;
            for (const auto& headword : c.index) {
                std::string bytes;
                if (std::strcmp(encoding, "western") == 0)
                    fits = fits && encode_western(headword, bytes);
                else
                    fits = fits && encode_bocu1(headword, bytes);
                stored.push_back(bytes);
            }
            if (!fits)
                continue;
            const HeadwordCoding coding =
                std::strcmp(encoding, "western") == 0 ? HeadwordCoding::bytes_as_units : HeadwordCoding::bocu1;
            FixedIndex index = make(stored, coding);
            EXPECT_EQ(index.choose_entry(c.word.c_str()), c.chosen)
                << encoding << " " << utf16_to_utf8(c.word) << " in " << c.index.size() << " entries";
        }
    }
    EXPECT_EQ(make({}, HeadwordCoding::bocu1).choose_entry(u"a"), 0);
}

TEST_F(BlockChoice, JapaneseIndexInByteOrderIsSearchedByBytes)
{
    // FF21 sorts after 3042 once decoded, so the scan over decoded headwords
    // stops at entry 0 for every word below FF21 and never reaches entry 1.
    const Bytes stored = {"\x82\x60", "\x82\xA0", "\x88\x9F"};  // FF21, 3042, 4E9C
    for (HeadwordCoding coding : {HeadwordCoding::shift_jis_widened, HeadwordCoding::shift_jis_counted}) {
        FixedIndex index = make(stored, coding);
        EXPECT_EQ(index.choose_entry(u"\u3042"), 1);
        EXPECT_EQ(index.choose_entry(u"\u3044"), 1);
        EXPECT_EQ(index.choose_entry(u"\u4E9C"), 2);
        EXPECT_EQ(index.choose_entry(u"\uFF21"), 0);
        EXPECT_EQ(index.choose_entry(u"a"), 0);
        // U+0100 has no Shift-JIS code: the decoded scan stops at FF21.
        EXPECT_EQ(index.choose_entry(u"\u3042\u0100"), 0);
    }
    // The same headwords in decoded order keep the decoded scan.
    FixedIndex text_order = make({"\x82\xA0", "\x88\x9F", "\x82\x60"}, HeadwordCoding::shift_jis_widened);
    EXPECT_EQ(text_order.choose_entry(u"\u3044"), 0);
    EXPECT_EQ(text_order.choose_entry(u"\uFF21"), 2);
}

// Random headwords and words from small alphabets (long runs of shared
// prefixes, equal headwords), stored in each encoding in several orders; the
// choice must be the written-down scan's for every word, through the index
// read whole and, for KDIC's codings, through the table a cache keeps of it
// (where its order lets a table serve; otherwise it asks for the whole index).
TEST_F(BlockChoice, AgreesWithTheScanOnRandomIndexes)
{
    int through_table = 0;
    std::mt19937 random(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> western = {"a", "b", "A", "B", "\xE9", "\xFF", "\x01"};
    const std::vector<std::string> shift_jis = {"a",
                                                "b",
                                                "\x82\xA0",
                                                "\x82\xA2",
                                                "\x83\x41",
                                                "\xB1",
                                                "\xDF",
                                                "\x82\x60",
                                                "\x88\x9F",
                                                "\x81\x40",
                                                "\x81\xAD" /* unmapped cell */,
                                                "\xEB\x40" /* past row 84 */,
                                                "\x82" /* lead without trail */,
                                                "\xF0",
                                                "\x82\x0D"};
    const std::u16string text_units = u"abAB \u00E9\u3042\u3044\u30A2\uAC00\u4E00\uFF21\uFFFF";
    const std::vector<std::string> raw_bocu1 = {"\xFC\xFF\x5D" /* U+1F600, decoded to its low 16 bits */,
                                                "\xFF" /* reset */,
                                                "\xD0\x07" /* bad trail */,
                                                "\x91",
                                                "\x92",
                                                "\xFB\x4C\xD4"};
    // With both halves of a surrogate pair, which BOCU-1 cannot take as units.
    const std::u16string word_units =
        std::u16string(u"abAB\u00E9\u00FF\u3042\u3044\u30A2\u4E00\uFF21\uFF71\uFFFF\u0100\u4E9C\uF600") +
        char16_t(0xD83D) + char16_t(0xDE00);

    auto random_text = [&] {
        std::u16string text;
        for (std::size_t n = pick(4); n > 0; --n)
            text.push_back(text_units[pick(text_units.size())]);
        return text;
    };
    auto stored_headword = [&](HeadwordCoding coding) {
        std::string bytes;
        const std::size_t pieces = pick(4);
        if (coding == HeadwordCoding::bytes_as_units) {
            for (std::size_t n = 0; n < pieces; ++n)
                bytes += western[pick(western.size())];
        } else if (coding == HeadwordCoding::bocu1) {
            // Mostly what an encoder writes; now and then bytes it never would.
            if (pick(8) != 0) {
                encode_bocu1(random_text(), bytes);
            } else {
                for (std::size_t n = 0; n < pieces; ++n)
                    bytes += raw_bocu1[pick(raw_bocu1.size())];
            }
        } else {
            for (std::size_t n = 0; n < pieces; ++n)
                bytes += shift_jis[pick(shift_jis.size())];
        }
        return bytes;
    };
    const HeadwordCoding codings[] = {HeadwordCoding::bytes_as_units, HeadwordCoding::shift_jis_widened,
                                      HeadwordCoding::shift_jis_counted, HeadwordCoding::bocu1};
    for (int round = 0; round < 400; ++round) {
        const HeadwordCoding coding = codings[round % 4];
        Bytes stored(pick(200));
        for (auto& bytes : stored)
            bytes = stored_headword(coding);
        // Orders: by bytes, by decoded text, none.
        const int order = (round / 4) % 3;
        if (order == 0)
            std::sort(stored.begin(), stored.end(),
                      [](const std::string& a, const std::string& b) { return unsigned_compare(a, b) < 0; });
        else if (order == 1)
            std::stable_sort(stored.begin(), stored.end(), [&](const std::string& a, const std::string& b) {
                return wide_compare(decoded(a, coding).c_str(), decoded(b, coding).c_str()) < 0;
            });
        FixedIndex index = make(stored, coding);
        std::vector<std::u16string> words = {u"", u"\uFFFF\uFFFF\uFFFF\uFFFF", u"\x01"};
        for (int probe = 0; probe < 30; ++probe) {
            std::u16string word;
            if (!stored.empty() && probe % 3 == 0) {
                // A headword itself, or a prefix of it.
                word = decoded(stored[pick(stored.size())], coding);
                word.resize(pick(word.size() + 1));
            } else {
                for (std::size_t n = pick(4); n > 0; --n)
                    word.push_back(word_units[pick(word_units.size())]);
            }
            words.push_back(word);
        }
        const bool kdic = coding == HeadwordCoding::bytes_as_units || coding == HeadwordCoding::shift_jis_counted;
        FixedIndex pairs(stored, coding, true);
        const IndexFacts table = pairs.kept_table();
        MemoryIndexSource area(pairs.area);
        KdicKeptIndex kept;
        for (const auto& word : words) {
            // Words with a NUL inside end there, as the readers see them.
            const std::u16string seen(word.c_str());
            const int expected = scan(stored, coding, seen);
            ASSERT_EQ(index.choose_entry(seen.c_str()), expected)
                << "round " << round << " word " << utf16_to_utf8(seen);
            int entry = -1;
            if (!kdic || kept.choose(area, coding, table, seen.c_str(), entry) != KdicKeptIndex::Outcome::chosen)
                continue;
            ++through_table;
            ASSERT_EQ(entry, expected) << "round " << round << " word " << utf16_to_utf8(seen) << ", kept table";
        }
    }
    EXPECT_GT(through_table, 2000);
}

// The order of Western and BOCU-1 indexes is checked only as far as lookups
// reach: a fault beyond the first words' entries must still be found by the
// words that reach it, and change nothing for those before it.
TEST_F(BlockChoice, OrderCheckedAsLookupsReachIt)
{
    // "c" is out of order: "d" bisects to "x" but the scan stops at "m".
    for (HeadwordCoding coding : {HeadwordCoding::bytes_as_units, HeadwordCoding::bocu1}) {
        Bytes stored;
        for (const char16_t* headword : {u"a", u"m", u"c", u"x"}) {
            stored.emplace_back();
            encode_bocu1(headword, stored.back());
            if (coding == HeadwordCoding::bytes_as_units)
                encode_western(headword, stored.back());
        }
        FixedIndex index = make(stored, coding);
        EXPECT_EQ(index.choose_entry(u"b"), 0);
        EXPECT_EQ(index.choose_entry(u"d"), 0);
        EXPECT_EQ(index.choose_entry(u"y"), 3);
    }
    // Bytes in order, but entry 2 (a reset, then "A") is not as an encoder
    // writes it: "A" stops before it, "B" must not bisect past it.
    {
        FixedIndex odd = make({"\x91", "\x92", "\xFF\x91"}, HeadwordCoding::bocu1);
        EXPECT_EQ(odd.choose_entry(u"A"), 0);
        EXPECT_EQ(odd.choose_entry(u"B"), 2);
        EXPECT_EQ(odd.choose_entry(u"AB"), 0);
    }

    FaultyIndexes random(13, 5);
    for (int round = 0; round < 300; ++round) {
        const HeadwordCoding coding = round % 2 == 0 ? HeadwordCoding::bytes_as_units : HeadwordCoding::bocu1;
        // One fault at a random place, or none.
        const FaultyIndexes::Fault faults[] = {FaultyIndexes::Fault::swapped, FaultyIndexes::Fault::not_plain,
                                               FaultyIndexes::Fault::none};
        const Bytes stored = random.index(coding, 120, faults[round / 2 % 3]);
        std::vector<std::u16string> words = random.words(stored, coding, 25);
        // Ascending words reach further with each lookup; a shuffled copy
        // meets the fault at any point.
        std::vector<std::u16string> ascending = words;
        std::sort(ascending.begin(), ascending.end(), [](const std::u16string& a, const std::u16string& b) {
            return wide_compare(a.c_str(), b.c_str()) < 0;
        });
        for (const auto* sequence : {&ascending, &words}) {
            FixedIndex index = make(stored, coding);
            for (const auto& word : *sequence)
                ASSERT_EQ(index.choose_entry(word.c_str()), scan(stored, coding, word))
                    << "round " << round << " word " << utf16_to_utf8(word);
        }
    }
}

// Facts kept from earlier lookups (a cache) must give the scan's choice
// from the first lookup that learns them to the last that uses them: on
// sorted indexes, on indexes with one fault anywhere, on unsorted ones, for
// facts that know part of the index or all of it, through the cache file's
// bytes.
TEST_F(BlockChoice, KeptFactsGiveTheScansChoice)
{
    FaultyIndexes random(29, 6);
    for (int round = 0; round < 160; ++round) {
        const HeadwordCoding coding = round % 2 == 0 ? HeadwordCoding::bytes_as_units : HeadwordCoding::bocu1;
        const bool wide = round % 4 >= 2;
        const FaultyIndexes::Fault faults[] = {FaultyIndexes::Fault::none, FaultyIndexes::Fault::swapped,
                                               FaultyIndexes::Fault::not_plain, FaultyIndexes::Fault::unsorted};
        const Bytes stored = random.index(coding, 400, faults[round / 4 % 4], true);
        std::string area;
        for (std::size_t i = 0; i < stored.size(); ++i)
            area += pdic_index_entry(static_cast<std::uint32_t>(i), stored[i], wide);
        std::vector<std::u16string> words = random.words(stored, coding, 30);
        words.push_back(u"");
        words.push_back(u"\uFFFF\uFFFF");
        std::shuffle(words.begin(), words.end(), random.random);

        IndexFacts facts;
        facts.layout = CachedIndexLayout{0, area.size(), static_cast<std::uint8_t>(coding),
                                         static_cast<std::uint8_t>(wide ? 4 : 2)};
        // Cold with a few words (facts of part of the index), warm with
        // those facts, warm with what all the words learnt.
        for (int pass = 0; pass < 3; ++pass) {
            StoredIndex index;
            const IndexLayout layout{area.size(), static_cast<int>(area.size() / 3 + 1), wide ? 4 : 2, coding};
            ASSERT_TRUE(index.adopt_unread(std::make_unique<MemoryIndexSource>(area), layout));
            index.use_kept_facts(facts);
            const std::size_t count = pass == 0 ? 3 : words.size();
            for (std::size_t n = 0; n < count; ++n) {
                std::uint32_t at = 0;
                ASSERT_TRUE(index.choose_position(words[n].c_str(), at));
                ASSERT_EQ(static_cast<int>(at), scan(stored, coding, words[n]))
                    << "round " << round << " pass " << pass << " word " << utf16_to_utf8(words[n]);
            }
            if (index.kept_facts_grew()) {
                const std::string bytes = encode_index_facts(index.take_kept_facts());
                ASSERT_TRUE(
                    parse_index_facts(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), facts));
            }
            EXPECT_LE(facts.in_order, facts.known);
            if (pass == 0)
                continue;
            // What the facts say holds of the index.
            EXPECT_EQ(facts.run_starts.size(), (facts.known + INDEX_CACHE_RUN - 1) / INDEX_CACHE_RUN);
            for (std::uint32_t i = 1; i < facts.in_order; ++i)
                ASSERT_LE(unsigned_compare(stored[i - 1], stored[i]), 0) << "round " << round;
        }
    }
}

// Headwords are found from the start of their run of entries: in any order
// of access, after long headwords (runs spanning more than 64 KiB) and short.
TEST_F(BlockChoice, EveryEntryIsFoundInAnyOrder)
{
    std::mt19937 random(5);
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{5000}, std::size_t{70000}}) {
        Bytes stored;
        for (int i = 0; i < 50; ++i)
            stored.push_back(std::string(length + static_cast<std::size_t>(i % 7), 'a') +
                             static_cast<char>('b' + i % 20));
        FixedIndex index = make(stored, HeadwordCoding::bytes_as_units);
        ASSERT_EQ(index.entry_count(), 50);
        std::vector<int> order(50);
        for (int i = 0; i < 50; ++i)
            order[static_cast<std::size_t>(i)] = i % 2 == 0 ? i : static_cast<int>(random() % 50);
        for (int i : order) {
            const IndexEntry entry = index.entry(i);
            EXPECT_EQ(entry.position, static_cast<std::uint32_t>(i));
            EXPECT_EQ(entry.headword, widen_bytes(stored[static_cast<std::size_t>(i)])) << length << " " << i;
        }
    }
}

TEST(ByteOrderedJapaneseFiles, ReachEveryBlock)
{
    // One folder each: both readers hold their files without sharing.
    TempFolder pdic_folder;
    TempFolder kdic_folder;
    // Sorted by the stored bytes (FF21 < 3042 < 4E9C as bytes only).
    const std::string headwords[] = {"\x82\x60", "\x82\xA0", "\x88\x9F"};
    const std::u16string words[] = {u"\uFF21", u"\u3042", u"\u4E9C"};
    std::string index;
    std::vector<std::string> blocks;
    std::vector<std::string> records;
    for (int i = 0; i < 3; ++i) {
        index += pdic_index_entry(static_cast<std::uint32_t>(i), headwords[i]);
        blocks.push_back(pdic_block({pdic_v4_entry(0, headwords[i], "x")}));
        records.push_back(kdic_literals(headwords[i] + "\tx\n"));
    }
    auto pdic = open_reader<PdicDictionary>(pdic_folder, pdic_file(PdicHeader{}, index, blocks), 1, 1);
    auto kdic =
        open_reader<KdicDictionary>(kdic_folder, kdic_file({headwords[0], headwords[1], headwords[2]}, records), 1, 1);
    ASSERT_EQ(pdic.result, 1);
    ASSERT_EQ(kdic.result, 1);
    for (const auto& word : words) {
        EXPECT_EQ(pdic.look_up(word), word + u"\r\nx\r\n\r\n") << utf16_to_utf8(word);
        EXPECT_EQ(kdic.look_up(word), word + u"\r\nx\r\n\r\n") << utf16_to_utf8(word);
    }
}

// KDIC files of random headwords in each order a table serves and one it
// does not: every word, looked up alone (the one lookup a table serves),
// gives the same record with no cache, cold, warm, with a foreign cache, and
// after the file is changed in place within the same second.
TEST(KdicKeptTable, GivesTheSameRecordsColdWarmAndAfterAChange)
{
    ScopedEnvironment environment;
    TempFolder temp;
    environment.set("XDG_CACHE_HOME", temp.file("cache"));
    environment.clear("KELMO_NO_CACHE");
    std::mt19937 random(11);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> western = {"a", "b", "A", "\xE9", "\x01", "ab"};
    const std::vector<std::string> shift_jis = {"a",    "\x82\xA0", "\x82\xA2", "\x83\x41",
                                                "\xB1", "\x82\x60", "\x88\x9F"};
    struct Case {
        const char* what;
        std::int32_t encoding;
        int order;  // 0: by bytes, 1: by decoded text, 2: by bytes but for one swap
        bool served;
    };
    const Case cases[] = {
        {"Western, sorted", ENCODING_WESTERN, 0, true},
        {"Western, one swap", ENCODING_WESTERN, 2, false},
        {"Japanese, bytes sorted, not decoded", ENCODING_JAPANESE, 0, true},
        {"Japanese, decoded order", ENCODING_JAPANESE, 1, true},
    };
    struct File {
        Case c;
        Bytes headwords;
        std::string path;
        std::vector<std::u16string> words;
        std::vector<std::u16string> expected;
    };
    std::vector<File> files;
    for (const Case& c : cases) {
        const HeadwordCoding coding =
            c.encoding == ENCODING_JAPANESE ? HeadwordCoding::shift_jis_counted : HeadwordCoding::bytes_as_units;
        const auto& pieces = c.encoding == ENCODING_JAPANESE ? shift_jis : western;
        Bytes headwords(150 + pick(150));
        for (auto& bytes : headwords)
            for (std::size_t n = 1 + pick(4); n > 0; --n)
                bytes += pieces[pick(pieces.size())];
        if (c.order == 1)
            std::stable_sort(headwords.begin(), headwords.end(), [&](const std::string& a, const std::string& b) {
                return wide_compare(decoded(a, coding).c_str(), decoded(b, coding).c_str()) < 0;
            });
        else
            std::sort(headwords.begin(), headwords.end(),
                      [](const std::string& a, const std::string& b) { return unsigned_compare(a, b) < 0; });
        if (c.order == 2)
            std::swap(headwords[10], headwords[headwords.size() - 10]);
        std::vector<std::string> records;
        for (std::size_t i = 0; i < headwords.size(); ++i)
            records.push_back(kdic_literals(headwords[i] + "\t" + std::to_string(i) + "\n"));
        File file{c,
                  headwords,
                  temp.write(std::string("f") + std::to_string(files.size()) + ".pdb", kdic_file(headwords, records)),
                  {},
                  {}};
        file.words = {u"", u"\uFFFF"};
        for (int n = 0; n < 40; ++n) {
            std::u16string word = decoded(headwords[pick(headwords.size())], coding);
            word.resize(pick(word.size() + 1));
            if (n % 2 == 0)
                word.push_back(u'b');
            file.words.push_back(word);
        }
        files.push_back(std::move(file));
    }
    // A fresh reader for each word: the table serves a reader's first
    // lookup. `table`: whether each reader finds one (the first, for a cache
    // that its lookup then writes afresh).
    auto pages = [](const File& file, const char* when, bool table, bool each = true) {
        std::vector<std::u16string> all;
        const std::u16string path = utf8_to_utf16(file.path);
        for (const auto& word : file.words) {
            KdicDictionary reader(path.c_str(), file.c.encoding, file.c.encoding);
            EXPECT_EQ(reader.open(), 1);
            if (each || all.empty()) {
                EXPECT_EQ(reader.index_cache_state().table, table) << when;
            }
            PageBuffer page;
            reader.lookup(page.data(), word.c_str());
            all.push_back(page.text());
        }
        return all;
    };
    auto without_cache = [&](const File& file) {
        ScopedEnvironment off;
        off.set("KELMO_NO_CACHE", "1");
        return pages(file, "no cache", false);
    };
    // A cache is kept only of a file that has not changed for a while.
    std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));
    for (File& file : files) {
        SCOPED_TRACE(file.c.what);
        file.expected = without_cache(file);
        const std::vector<std::u16string>& expected = file.expected;
        {
            KdicDictionary cold(utf8_to_utf16(file.path).c_str(), file.c.encoding, file.c.encoding);
            ASSERT_EQ(cold.open(), 1);
            EXPECT_FALSE(cold.index_cache_state().matched);
            PageBuffer page;
            cold.lookup(page.data(), file.words[2].c_str());
            EXPECT_EQ(page.text(), expected[2]) << "cold";
        }
        EXPECT_EQ(pages(file, "warm", true), expected);
        KdicDictionary reader(utf8_to_utf16(file.path).c_str(), file.c.encoding, file.c.encoding);
        ASSERT_EQ(reader.open(), 1);
        EXPECT_TRUE(reader.index_cache_state().settled);
        EXPECT_EQ(reader.index_cache_state().known, file.headwords.size());
        if (file.c.served) {
            // More lookups of one reader: the first through the table, the
            // rest through the index read whole.
            for (std::size_t i = 0; i < file.words.size(); ++i) {
                PageBuffer page;
                reader.lookup(page.data(), file.words[i].c_str());
                ASSERT_EQ(page.text(), expected[i]) << "one reader, word " << i;
            }
            EXPECT_EQ(reader.entry_count(), static_cast<int>(file.headwords.size()));
        }
    }
    // Another file's cache in this one's place: another identity.
    {
        const File& file = files[0];
        const std::string own = cache_file_path_of(file.path, ".index");
        const std::string other = cache_file_path_of(files[2].path, ".index");
        ASSERT_TRUE(write_cache_file(own, TempFolder::read(other)));
        EXPECT_EQ(pages(file, "foreign", false, false), without_cache(file));
        // A table whose second run start is one byte off, with a sound
        // checksum: the lookup that meets it reads the index whole, and the
        // cache is kept afresh.
        const std::string kept = TempFolder::read(own);
        IndexFacts facts;
        ASSERT_TRUE(parse_index_facts(reinterpret_cast<const unsigned char*>(kept.data()), kept.size(), facts));
        ASSERT_GE(facts.run_starts.size(), 3u);
        const std::uint32_t right = facts.run_starts[1];
        facts.run_starts[1] += 1;
        ASSERT_TRUE(write_cache_file(own, encode_index_facts(facts)));
        EXPECT_EQ(pages(file, "a table one byte off", true, false), file.expected);
        const std::string rebuilt = TempFolder::read(own);
        ASSERT_TRUE(parse_index_facts(reinterpret_cast<const unsigned char*>(rebuilt.data()), rebuilt.size(), facts));
        EXPECT_EQ(facts.run_starts[1], right);
    }
    // Each file changed in place within the same second, its size kept: a
    // middle headword's bytes become the greatest of all, out of order.
    for (File& file : files) {
        SCOPED_TRACE(file.c.what);
        std::size_t m = file.headwords.size() / 2;
        const std::string before = TempFolder::read(file.path);
        std::uint32_t record_count = 0;
        ASSERT_TRUE(parse_kdic_header(reinterpret_cast<const unsigned char*>(before.data()), record_count));
        std::uint64_t at = kdic_headwords_start(
            kdic_record_offset(reinterpret_cast<const unsigned char*>(before.data()) + PALM_HEADER_BYTES, 0),
            record_count);
        for (std::size_t i = 0; i < m; ++i)
            at += file.headwords[i].size() + 3;
        // U+00FF; in Shift-JIS U+FF71, one byte, above every other piece
        // in both orders.
        const std::string greatest(file.headwords[m].size(), file.c.encoding == ENCODING_JAPANESE ? '\xB1' : '\xFF');
        const int fd = ::open(file.path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, greatest.data(), greatest.size(), static_cast<off_t>(at)),
                  static_cast<ssize_t>(greatest.size()));
        ::close(fd);
        file.headwords[m] = greatest;
        const std::vector<std::u16string> changed = without_cache(file);
        EXPECT_NE(changed, file.expected);
        EXPECT_EQ(pages(file, "changed in place", false), changed);
        EXPECT_EQ(pages(file, "nothing kept within the margin", false), changed);
    }
}

TEST(DictionaryFactory, MakesTheReaderOfTheSlotType)
{
    TempFolder folder;
    MessageRecorder messages;
    std::string file =
        pdic_file(PdicHeader{}, pdic_index_entry(0, "\x82\xA0"), {pdic_block({pdic_v4_entry(0, "\x82\xA0", "x")})});
    std::u16string path = utf8_to_utf16(folder.write("slot.dic", file));
    DictionarySlot slot{};
    wide_copy(slot.path, SLOT_PATH_UNITS, path.c_str());
    // Index side Western, text side Shift-JIS: the order of the two codes shows.
    slot.index_encoding = ENCODING_WESTERN;
    slot.term_encoding = ENCODING_JAPANESE;

    slot.type = DICTIONARY_PDIC;
    {
        std::unique_ptr<Dictionary> dict = make_dictionary(slot);
        ASSERT_NE(dynamic_cast<PdicDictionary*>(dict.get()), nullptr);
        ASSERT_EQ(dict->open(), 1);
        EXPECT_EQ(std::u16string(dict->entry(0).headword), u"\u0082\u00A0");
        PageBuffer page;
        dict->lookup(page.data(), u"\u0082\u00A0");
        EXPECT_EQ(page.text(), u"\u3042\r\nx\r\n\r\n");
    }
    slot.type = DICTIONARY_KDIC;
    EXPECT_NE(dynamic_cast<KdicDictionary*>(make_dictionary(slot).get()), nullptr);
    slot.type = 2;
    EXPECT_EQ(make_dictionary(slot), nullptr);
    slot.type = DICTIONARY_PDIC;
    slot.path[0] = 0;
    EXPECT_EQ(make_dictionary(slot), nullptr);
    EXPECT_TRUE(messages.shown().empty());

    // A path filling the whole field without a NUL names no file.
    std::fill(std::begin(slot.path), std::end(slot.path), u'a');
    EXPECT_NE(make_dictionary(slot), nullptr);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, u"There is no dictionary file");
}

}  // namespace
