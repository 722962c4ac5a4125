// The option parser and the JSON text of the lookup command.
#include <gtest/gtest.h>

#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/option_parser.h"

namespace {

bool parse(std::vector<std::string> arguments, ParsedOptions& parsed, std::string& error) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const std::vector<OptionSpec> specs = {{"type", true}, {"raw", false}, {"help", false}};
    return parse_options(static_cast<int>(argv.size()), argv.data(), 0, specs, parsed, error);
}

TEST(OptionParserTest, ValuesFlagsAndPositionalsInAnyOrder) {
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

TEST(DictionaryOptionsTest, DefaultsFollowTheAddDialogAndTheFileName) {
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

TEST(JsonTextTest, EscapesKeepEveryUnit) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain", "\"plain\""},
        {u"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {u"\r\n\t\x01\x7F", "\"\\r\\n\\t\\u0001\\u007f\""},
        {u"猫", "\"\xE7\x8C\xAB\""},
        {u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
        {u"a\xD800" u"b\xDC00", "\"a\\ud800b\\udc00\""},
        {std::u16string(1, u'\0'), "\"\\u0000\""},
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        append_json_string(out, text);
        EXPECT_EQ(out, json);
    }
}

}  // namespace
