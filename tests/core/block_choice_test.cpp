#include <gtest/gtest.h>

#include <random>

#include "dictionary/dictionary.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "platform/base/wide_string.h"
#include "settings/settings_record.h"
#include "support/dictionary_fixtures.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// A reader whose index is set directly, to test the block choice alone.
class FixedIndex final : public Dictionary {
public:
    FixedIndex(const WCHAR* path, const std::vector<std::u16string>& headwords) : Dictionary(path, 0, 0)
    {
        std::size_t units = 0;
        for (const auto& headword : headwords)
            units += headword.size() + 1;
        allocate_index(static_cast<int>(headwords.size()), units);
        for (std::size_t i = 0; i < headwords.size(); ++i) {
            WCHAR* text = begin_headword(headwords[i].size() + 1);
            std::copy(headwords[i].begin(), headwords[i].end(), text);
            end_headword(static_cast<int>(i), 0);
        }
        finish_index();
    }
    int open() override { return 1; }
    void lookup(WCHAR*, const WCHAR*) override {}
};

// The scan as it stands: stop at the first headword greater than the word.
int scan(const std::vector<std::u16string>& headwords, const std::u16string& word)
{
    std::size_t i = 0;
    while (i < headwords.size() && wide_compare(headwords[i].c_str(), word.c_str()) <= 0)
        ++i;
    return i > 0 ? static_cast<int>(i) - 1 : 0;
}

class BlockChoice : public ::testing::Test {
protected:
    FixedIndex make(const std::vector<std::u16string>& headwords)
    {
        return FixedIndex(path.c_str(), headwords);
    }
    TempFolder folder;
    std::u16string path = utf8_to_utf16(folder.write("index.bin", "x"));
};

TEST_F(BlockChoice, LastHeadwordNotGreaterThanTheWord)
{
    struct Case {
        std::vector<std::u16string> index;
        std::u16string word;
        int chosen;
    };
    const Case cases[] = {
        {{u"b", u"d", u"f"}, u"a", 0}, {{u"b", u"d", u"f"}, u"b", 0}, {{u"b", u"d", u"f"}, u"c", 0},
        {{u"b", u"d", u"f"}, u"d", 1}, {{u"b", u"d", u"f"}, u"e", 1}, {{u"b", u"d", u"f"}, u"f", 2},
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
    for (const Case& c : cases) {
        FixedIndex index = make(c.index);
        EXPECT_EQ(index.choose_entry(c.word.c_str()), c.chosen) << std::string(c.word.begin(), c.word.end());
    }
    EXPECT_EQ(make({}).choose_entry(u"a"), 0);
}

TEST_F(BlockChoice, AgreesWithTheScanOnRandomIndexes)
{
    std::mt19937 random(7);
    // Few letters make long runs of shared first units and equal headwords.
    const std::u16string letters = u"abAB\u00E9\u3042\uFFFF";
    auto word = [&] {
        std::u16string text;
        std::size_t length = random() % 4;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(letters[random() % letters.size()]);
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::u16string> headwords(random() % 300);
        for (auto& headword : headwords)
            headword = word();
        if (round % 2 == 0)
            std::sort(headwords.begin(), headwords.end());
        FixedIndex index = make(headwords);
        for (int probe = 0; probe < 30; ++probe) {
            std::u16string w = word();
            ASSERT_EQ(index.choose_entry(w.c_str()), scan(headwords, w));
        }
    }
}

TEST(DictionaryFactory, MakesTheReaderOfTheSlotType)
{
    TempFolder folder;
    MessageRecorder messages;
    std::string file = pdic_file(PdicHeader{}, pdic_index_entry(0, "\x82\xA0"),
                                 {pdic_block({pdic_v4_entry(0, "\x82\xA0", "x")})});
    std::u16string path = utf8_to_utf16(folder.write("slot.dic", file));
    DictionarySlot slot{};
    wide_copy(slot.path, SLOT_PATH_UNITS, path.c_str());
    // Index side Western, text side Shift-JIS: the order of the two codes shows.
    slot.index_encoding = 0;
    slot.term_encoding = 1;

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
