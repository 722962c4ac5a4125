// A PDIC index is read from the file and walked only as far as lookups reach
// it. Whatever came before, every choice, every entry and their count must
// be those of the linear scan over the index read whole, across the reads'
// borders, with faults in the order past the first reads, and with files
// that end inside the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "dictionary/pdic_dictionary.h"
#include "encoding/bocu1_decoder.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"
#include "support/dictionary_fixtures.h"
#include "support/opened_reader.h"
#include "support/temp_folder.h"

namespace {

// What the test wrote, and what the reader must find of it.
struct BuiltIndex {
    std::string file;
    std::vector<std::u16string> headwords;  // decoded, of the entries a whole read reaches
};

std::u16string decode_stored(const std::string& bytes, bool version5)
{
    if (!version5)
        return widen(bytes);
    std::vector<WCHAR> units(bytes.size() + 2, 0);
    Bocu1Decoder().decode(units.data(), reinterpret_cast<const unsigned char*>(bytes.c_str()));
    return std::u16string(units.data());
}

class IndexReading : public ::testing::Test {
protected:
    std::mt19937 rng{20261220};
    TempFolder folder;

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }

    std::u16string random_text(bool version5)
    {
        static const char16_t western[] = u"abcdef\u00E0\u00E9";
        static const char16_t unicode[] = u"abcdef\u00E9\u3042\u3044\u4E9C";
        const char16_t* units = version5 ? unicode : western;
        const std::size_t count = version5 ? 10 : 8;
        // Mostly short headwords, now and then one that spans many vector
        // loads (and the borders of the reads).
        std::size_t length = 1 + pick(8);
        if (pick(40) == 0)
            length = 20 + pick(300);
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(units[pick(count)]);
        return text;
    }

    std::string stored_form(const std::u16string& text, bool version5)
    {
        std::string bytes;
        if (version5)
            encode_bocu1(text, bytes);
        else
            for (char16_t unit : text)
                bytes.push_back(static_cast<char>(unit));
        return bytes;
    }

    // Faults: 0 none, 1 two entries swapped, 2 (BOCU-1) one entry not as an
    // encoder writes it; `cut` ends the file inside the index area.
    BuiltIndex build(bool version5, bool wide, int fault, bool cut)
    {
        std::vector<std::u16string> texts(1000 + pick(3000));
        for (auto& text : texts)
            text = random_text(version5);
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> stored;
        for (const auto& text : texts)
            stored.push_back(stored_form(text, version5));
        if (fault == 1)
            std::swap(stored[pick(stored.size())], stored[pick(stored.size())]);
        if (fault == 2) {
            // A reset first, which no encoder of plain text writes.
            std::string odd(1, '\xFF');
            odd += stored_form(random_text(true), true);
            stored[pick(stored.size())] = odd;
        }

        std::string area;
        std::vector<std::size_t> ends;  // where each entry's zero byte lies
        for (std::size_t i = 0; i < stored.size(); ++i) {
            area += pdic_index_entry(static_cast<std::uint32_t>(i), stored[i], wide);
            ends.push_back(area.size() - 1);
        }
        PdicHeader header = PdicHeader{};
        if (version5) {
            header.version = 0x0500;
            header.type_flags = 0x08;
        }
        header.block_size = 1024;
        header.index_blocks = static_cast<std::int16_t>(area.size() / 1024 + 1);
        header.wide_block_numbers = wide ? 1 : 0;
        BuiltIndex built;
        built.file = pdic_file(header, area, {});
        std::size_t present = area.size();
        if (cut) {
            present = pick(area.size());
            built.file.resize(pdic_header(header).size() + present);
        }
        for (std::size_t i = 0; i < stored.size() && ends[i] < present; ++i)
            built.headwords.push_back(decode_stored(stored[i], version5));
        return built;
    }

    std::vector<std::u16string> probe_words(const BuiltIndex& built, bool version5)
    {
        std::vector<std::u16string> words = {u"", u"\uFFFF", u"\x01", u"\U0001F600", u"a\U0001F600"};
        for (int i = 0; i < 40; ++i) {
            if (!built.headwords.empty() && i % 2 == 0) {
                std::u16string word = built.headwords[pick(built.headwords.size())];
                word.resize(1 + pick(word.size()));
                words.push_back(word);
            } else {
                words.push_back(random_text(version5));
            }
        }
        return words;
    }
};

// The entry before the first whose decoded headword is greater, or 0.
int linear_scan(const std::vector<std::u16string>& headwords, const std::u16string& word)
{
    std::size_t i = 0;
    while (i < headwords.size() && wide_compare(headwords[i].c_str(), word.c_str()) <= 0)
        ++i;
    return i > 0 ? static_cast<int>(i) - 1 : 0;
}

TEST_F(IndexReading, EveryChoiceAndEntryIsThatOfTheWholeIndex)
{
    for (int round = 0; round < 48; ++round) {
        const bool version5 = round % 2 == 1;
        const bool wide = round % 3 == 0;
        const int fault = (round / 2) % (version5 ? 3 : 2);
        const bool cut = round % 5 == 4;
        const BuiltIndex built = build(version5, wide, fault, cut);
        const std::vector<std::u16string> words = probe_words(built, version5);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << built.headwords.size() << " entries");

        // The first lookup of a reader, for each word: the choice, and the
        // chosen block as the first lookup finds it (the numbers are the
        // entries' places).
        for (std::size_t w = 0; w < words.size(); w += 2) {
            auto opened = open_reader<PdicDictionary>(folder, built.file);
            ASSERT_EQ(opened.result, 1);
            const int expected = linear_scan(built.headwords, words[w]);
            if (w % 4 == 0) {
                EXPECT_EQ(opened.reader->choose_entry(words[w].c_str()), expected) << utf16_to_utf8(words[w]);
                continue;
            }
            std::uint32_t block = 99999;
            EXPECT_EQ(opened.reader->choose_position(words[w].c_str(), block), !built.headwords.empty());
            if (!built.headwords.empty()) {
                EXPECT_EQ(block, static_cast<std::uint32_t>(expected)) << utf16_to_utf8(words[w]);
            }
            // Then a second word, through the kept index.
            const std::u16string& next = words[(w + 7) % words.size()];
            EXPECT_EQ(opened.reader->choose_entry(next.c_str()), linear_scan(built.headwords, next))
                << utf16_to_utf8(next);
        }
        // Every word in turn on one reader, then its entries.
        auto opened = open_reader<PdicDictionary>(folder, built.file);
        for (const auto& word : words)
            ASSERT_EQ(opened.reader->choose_entry(word.c_str()), linear_scan(built.headwords, word))
                << utf16_to_utf8(word);
        ASSERT_EQ(opened.reader->entry_count(), static_cast<int>(built.headwords.size()));
        for (std::size_t i = 0; i < built.headwords.size(); i += 1 + pick(50)) {
            EXPECT_EQ(opened.reader->entry(static_cast<int>(i)).headword, built.headwords[i]);
            EXPECT_EQ(opened.reader->entry(static_cast<int>(i)).position, i);
        }
        // An entry asked for first walks only up to it.
        if (!built.headwords.empty()) {
            auto fresh = open_reader<PdicDictionary>(folder, built.file);
            const std::size_t last = built.headwords.size() - 1;
            EXPECT_EQ(fresh.reader->entry(static_cast<int>(last)).headword, built.headwords[last]);
            EXPECT_EQ(fresh.reader->entry(0).headword, built.headwords[0]);
        }
    }
}

}  // namespace
