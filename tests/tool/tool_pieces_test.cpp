// The option parser and the JSON text of the lookup command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/stored_text.h"
#include "encoding/text_encoders.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/index_order.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/option_parser.h"

namespace {

bool parse(std::vector<std::string> arguments, ParsedOptions& parsed, std::string& error)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    const std::vector<OptionSpec> specs = {{"type", true}, {"raw", false}, {"help", false}};
    return parse_options(static_cast<int>(argv.size()), argv.data(), 0, specs, parsed, error);
}

TEST(OptionParserTest, ValuesFlagsAndPositionalsInAnyOrder)
{
    ParsedOptions parsed;
    std::string error;
    ASSERT_TRUE(parse({"file", "--type", "kdic", "-", "--raw", "--type=pdic", "", "--", "--raw", "-h"}, parsed, error));
    EXPECT_EQ(parsed.value("type"), "pdic");  // the last one wins
    EXPECT_TRUE(parsed.has("raw"));
    EXPECT_FALSE(parsed.has("help"));
    EXPECT_EQ(parsed.positionals, (std::vector<std::string>{"file", "-", "", "--raw", "-h"}));

    const std::pair<std::vector<std::string>, const char*> errors[] = {
        {{"--type"}, "option '--type' needs a value"},
        {{"--raw=1"}, "option '--raw' takes no value"},
        {{"--colour"}, "unknown option '--colour'"},
        {{"-r"}, "unknown option '-r'"},
    };
    for (const auto& [arguments, message] : errors) {
        ParsedOptions ignored;
        EXPECT_FALSE(parse(arguments, ignored, error));
        EXPECT_EQ(error, message);
    }
}

TEST(DictionaryOptionsTest, DefaultsFollowTheAddDialogAndTheFileName)
{
    ParsedOptions none;
    DictionaryChoice choice;
    std::string error;
    ASSERT_TRUE(read_dictionary_choice(none, "words.dic", choice, error));
    EXPECT_EQ(choice.type, 0);
    EXPECT_EQ(choice.index_encoding, 0);
    EXPECT_EQ(choice.term_encoding, 1);
    ASSERT_TRUE(read_dictionary_choice(none, "/dicts/WORDS.PDB", choice, error));
    EXPECT_EQ(choice.type, 1);

    ParsedOptions given;
    given.options = {{"type", "pdic"}, {"index-encoding", "unicode"}, {"term-encoding", "western"}};
    ASSERT_TRUE(read_dictionary_choice(given, "x.pdb", choice, error));
    EXPECT_EQ(choice.type, 0);
    EXPECT_EQ(choice.index_encoding, 2);
    EXPECT_EQ(choice.term_encoding, 0);
}

TEST(JsonTextTest, EscapesKeepEveryUnit)
{
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain", "\"plain\""},
        {u"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {u"\r\n\t\x01\x7F", "\"\\r\\n\\t\\u0001\\u007f\""},
        {u"猫", "\"\xE7\x8C\xAB\""},
        {u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
        {u"a\xD800"
         u"b\xDC00",
         "\"a\\ud800b\\udc00\""},
        {std::u16string(1, u'\0'), "\"\\u0000\""},
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        append_json_string(out, text);
        EXPECT_EQ(out, json);
    }
}

// The block choice's scan, entry by entry: it passes every headword not
// greater than the one looked up and takes the entry before the first
// greater one.
template <typename Text>
std::size_t reached_by_scan(const std::vector<Text>& index)
{
    std::size_t reached = 0;
    for (std::size_t k = 0; k < index.size(); ++k) {
        std::size_t first_greater = 0;
        while (first_greater < index.size() && !(index[k] < index[first_greater]))
            ++first_greater;
        if (first_greater == k + 1)
            ++reached;
    }
    return reached;
}

// Calls visit(picks, n) for every sequence of 1 to `longest` picks from
// `count` items; n numbers the sequences of one length.
template <typename Visit>
void for_each_sequence(std::size_t count, std::size_t longest, Visit visit)
{
    for (std::size_t length = 1; length <= longest; ++length) {
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < length; ++i)
            combinations *= count;
        for (std::size_t n = 0; n < combinations; ++n) {
            std::vector<std::size_t> picks;
            for (std::size_t i = 0, rest = n; i < length; ++i, rest /= count)
                picks.push_back(rest % count);
            visit(picks, n);
        }
    }
}

TEST(IndexOrderTest, ReachedEntriesMatchTheScanOnEveryShortIndex)
{
    // Every index of up to five headwords from "a", "b" and "c".
    const std::vector<std::string> letters = {"a", "b", "c"};
    for_each_sequence(letters.size(), 5, [&](const std::vector<std::size_t>& picks, std::size_t) {
        std::vector<std::string> index;
        for (std::size_t pick : picks)
            index.push_back(letters[pick]);
        const std::vector<std::string_view> stored(index.begin(), index.end());
        const IndexOrder order = index_order(stored, StoredCoding::western);
        std::string shown;
        for (const std::string& headword : index)
            shown += headword;
        SCOPED_TRACE(shown);
        EXPECT_EQ(order.reached, reached_by_scan(index));
        EXPECT_EQ(order.code_unit_order, std::is_sorted(index.begin(), index.end()));
        EXPECT_EQ(order.entries, index.size());
    });
}

// Every index of up to four of the pieces reports the orders their decoded
// headwords have, whichever pairs are compared as stored and which decoded.
void expect_orders_of_decoded(const std::vector<std::string>& pieces, StoredCoding coding)
{
    std::vector<std::u16string> decoded;
    for (const std::string& bytes : pieces)
        decoded.push_back(decode_stored_text(bytes, coding));
    for_each_sequence(pieces.size(), 4, [&](const std::vector<std::size_t>& picks, std::size_t n) {
        std::vector<std::string> index;
        std::vector<std::u16string> texts;
        for (std::size_t pick : picks) {
            index.push_back(pieces[pick]);
            texts.push_back(decoded[pick]);
        }
        const std::vector<std::string_view> stored(index.begin(), index.end());
        const IndexOrder order = index_order(stored, coding);
        SCOPED_TRACE(n);
        EXPECT_EQ(order.reached, reached_by_scan(texts));
        EXPECT_EQ(order.code_unit_order, std::is_sorted(texts.begin(), texts.end()));
        EXPECT_EQ(order.byte_order, std::is_sorted(stored.begin(), stored.end()));
    });
}

TEST(IndexOrderTest, IndexesReportTheOrdersOfTheirDecodedHeadwords)
{
    // BOCU-1: encoder-written headwords, a reset byte before あ, and a
    // supplementary character (a surrogate pair once decoded).
    std::vector<std::string> bocu1;
    for (const std::u16string text : {u"a", u"b", u"\u00E9", u"\u3042", u"\u30FC", u"ab"}) {
        std::string bytes;
        ASSERT_TRUE(encode_bocu1(text, bytes));
        bocu1.push_back(bytes);
    }
    bocu1.push_back("\xFF" + bocu1[3]);
    bocu1.push_back("\xF4\x21\x4B\x21");
    expect_orders_of_decoded(bocu1, StoredCoding::bocu1);
    // Shift-JIS: ASCII beside pairs whose bytes and units sort apart (ー, あ,
    // ア) and a half-width katakana.
    expect_orders_of_decoded({"a", "ab", "z", "\x81\x5B", "\x82\xA0", "\x83\x41", "\xB1"}, StoredCoding::shift_jis);
}

TEST(IndexOrderTest, BytesCompareUnsignedAndDecodedUnitsApart)
{
    // 0xE9 (é in Latin-1) sorts after "z" as a byte and as a unit; 81 5B is
    // the smallest Shift-JIS pair and ー, the largest character here.
    const std::vector<std::string_view> western = {"z", "\xE9"};
    EXPECT_EQ(order_name(index_order(western, StoredCoding::western)), "code-unit and byte order");
    const std::vector<std::string_view> japanese = {"\x81\x5B", "\x82\xA0"};  // ー, あ
    const IndexOrder order = index_order(japanese, StoredCoding::shift_jis);
    EXPECT_EQ(order_name(order), "byte order");
    EXPECT_EQ(order.reached, 0u) << "the scan for either passes ー and stops at neither";
}

}  // namespace
