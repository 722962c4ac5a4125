// kelmo-dict search, lookup --dict/--all and the interactive mode as scripts
// see them: what each mode prints, the exit statuses, the labels of
// registered dictionaries and the rule that tells a file from a word.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/index_cache_store.h"
#include "kelmo-dict/regex_matcher.h"
#include "kelmo-dict/shell_line.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Three entries of a word list; the texts have line breaks and Japanese.
const char WORDS[] = "cat\tA small animal.\\n猫。\n"
                     "cattle\tCows and oxen.\n"
                     "dog\tAn animal kept as a pet.\\nカタカナ and ｶﾀｶﾅ\n";

// Each test gets the same three entries as two dictionaries of different formats, so an answer
// that depends on the format shows up as a difference between them.
class SearchCommand : public testing::Test {
protected:
    // A failed ASSERT in here is fatal for the set-up, and googletest then skips the test body, so
    // no test runs on half-built files.
    void SetUp() override
    {
        const std::string list = folder_.write("words.tsv", WORDS);
        pdic_ = folder_.file("words.dic");
        kdic_ = folder_.file("words.pdb");
        ASSERT_EQ(run_tool({"build", "--quiet", list, pdic_}).status, 0);
        ASSERT_EQ(run_tool({"build", "--quiet", "--format", "kdic", list, kdic_}).status, 0);
        // Only a path so far; the commands get it through --data-dir, which keeps the
        // registrations inside the temporary folder.
        data_ = folder_.file("data");
    }

    // FIVE goes into slot 0 and PALM into slot 1. Selecting 1 makes PALM the current one, so the
    // current dictionary is not also the first slot, and the tests can tell the two orders apart.
    void register_both()
    {
        ASSERT_EQ(run_tool({"register", "FIVE", pdic_, "--data-dir", data_}).status, 0);
        ASSERT_EQ(run_tool({"register", "PALM", kdic_, "--data-dir", data_}).status, 0);
        ASSERT_EQ(run_tool({"select", "1", "--data-dir", data_}).status, 0);
    }

    TempFolder folder_;
    std::string pdic_, kdic_, data_;
};

// Status 0 means something was found and 1 that nothing was, with empty output.
TEST_F(SearchCommand, EachModePrintsTheEntriesAsLookupDoes)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
    };
    // The patterns separate neighbours. The glob c?t has to cover the whole headword, so it takes
    // cat and leaves cattle. The glob *o* finds dog but not cattle, whose text has an o: globs
    // look at headwords only. With --distance 0 the fuzzy search for cta allows no edit and finds
    // nothing.
    const Case cases[] = {
        {{"--prefix", "cat"}, 0, "cat\nA small animal.\n猫。\n\ncattle\nCows and oxen.\n"},
        {{"--glob", "c?t"}, 0, "cat\nA small animal.\n猫。\n"},
        {{"--glob", "*o*"}, 0, "dog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n"},
        {{"--fuzzy", "dgo"}, 0, "dog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n"},
        {{"--text", "oxen"}, 0, "cattle\nCows and oxen.\n"},
        {{"--text", "cattle"}, 0, "cattle\nCows and oxen.\n"},  // the headword holds it
        {{"--regex", "^猫"}, 0, "cat\nA small animal.\n猫。\n"},   // ^ at every line
        {{"--text", "OXEN"}, 1, ""},
        {{"--text", "--ignore-case", "OXEN"}, 0, "cattle\nCows and oxen.\n"},
        {{"--text", "--fold-width", "--fold-kana", "かたかな"}, 0, "dog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n"},
        {{"--prefix", "--limit", "1", "cat"}, 0, "cat\nA small animal.\n猫。\n"},
        {{"--text", "--count", "a"}, 0, "3\n"},
        {{"--fuzzy", "--distance", "0", "cta"}, 1, ""},
    };
    // The expected output is one and the same for both formats.
    for (const std::string& file : {pdic_, kdic_}) {
        for (const Case& c : cases) {
            // The file goes last, after the pattern, which is the last of the case's own
            // arguments.
            const ToolRun run = run_tool(concat(concat({"search"}, c.arguments), {file}));
            EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << c.arguments.back() << ": " << run.err;
            EXPECT_EQ(run.out, c.out) << c.arguments[0] << " " << c.arguments.back();
        }
    }
}

TEST_F(SearchCommand, JsonLinesNameTheDictionaryAndTheMatch)
{
    // From cot to cat is one changed letter, distance 1; to dog it is two, c to d and t to g,
    // distance 2. Cattle is three letters longer, so at least 3 away, and stays out without a
    // --distance option.
    const ToolRun run = run_tool({"search", "--fuzzy", "--json", "cot", pdic_});
    EXPECT_EQ(run.status, 0);
    // Each match is one line: the line breaks inside an entry appear as the two characters \n, so
    // a script can read the output line by line.
    EXPECT_EQ(run.out, "{\"dictionary\":\"" + pdic_ +
                           "\",\"headword\":\"cat\",\"match\":\"fuzzy\",\"distance\":1,\"entry\":\"cat\\nA small "
                           "animal.\\n猫。\"}\n{\"dictionary\":\"" +
                           pdic_ +
                           "\",\"headword\":\"dog\",\"match\":\"fuzzy\",\"distance\":2,\"entry\":\"dog\\nAn animal "
                           "kept as a pet.\\nカタカナ and ｶﾀｶﾅ\"}\n");
}

TEST_F(SearchCommand, WrongUseAndWrongPatternsExitWith2)
{
    // Each row breaks one rule. Status 2 keeps these apart from status 1, a proper search that
    // found nothing.
    const std::vector<std::vector<std::string>> wrong = {
        {"search", "cat", pdic_},                         // no mode
        {"search", "--prefix", "--glob", "cat", pdic_},   // two modes
        {"search", "--regex", "(", pdic_},                // does not compile
        {"search", "--fuzzy", "--distance", "9", "cat", pdic_},
        {"search", "--prefix", "--limit", "0", "cat", pdic_},
        {"search", "--prefix", "cat", folder_.file("missing.dic")},
        {"search", "--prefix", "--json", "--count", "cat", pdic_},
    };
    for (const auto& arguments : wrong) {
        const ToolRun run = run_tool(arguments);
        EXPECT_EQ(run.status, 2) << arguments[1] << " " << arguments[2];
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(SearchCommand, RegisteredDictionariesAnswerUnderTheirNamesCurrentFirst)
{
    register_both();
    // PALM answers first because it is current, although FIVE has the lower slot. A blank line
    // stands between the two answers, none before the first heading.
    ToolRun run = run_tool({"lookup", "--all", "--data-dir", data_, "dog"});
    EXPECT_EQ(run.status, 0);
    const std::string dog = "dog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n";
    EXPECT_EQ(run.out, "== PALM\n" + dog + "\n== FIVE\n" + dog);

    // --dict takes a slot number as well as a name: 0 is FIVE.
    run = run_tool({"lookup", "--dict", "0", "--json", "--data-dir", data_, "cow"});
    EXPECT_EQ(run.status, 0);  // cow finds the entry that starts with its longest prefix
    // rfind with position 0 can only match at the start, so this asks whether the output begins
    // with that text.
    EXPECT_EQ(run.out.rfind("{\"dictionary\":\"FIVE\",\"word\":\"cow\",\"found\":true", 0), 0u) << run.out;

    // Without FILE every registered dictionary is searched.
    run = run_tool({"search", "--prefix", "--count", "--data-dir", data_, "ca"});
    // With --count each dictionary gives one line of name and number; the prefix ca covers cat and
    // cattle, hence 2 each.
    EXPECT_EQ(run.out, "PALM\t2\nFIVE\t2\n");

    run = run_tool({"lookup", "--dict", "NONE", "--data-dir", data_, "dog"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no registered dictionary is named 'NONE'"), std::string::npos);
}

// One word goes through each dictionary's kept index, as a lookup in one
// FILE does; several words read the indexes whole. Either way, and with
// the cache turned off, the answers are the same.
TEST_F(SearchCommand, OneWordOverEveryDictionaryKeepsTheIndexAndAnswersAlike)
{
    ScopedEnvironment environment;
    const std::string cache = folder_.file("cache");
    // An empty cache folder of the test's own, so that the files counted below come from these
    // runs alone.
    environment.set("XDG_CACHE_HOME", cache);
    // A value set outside the test would turn the cache off and make the counts below fail.
    environment.clear("KELMO_NO_CACHE");
    register_both();
    // Counts the kept index files by their extension. The kelmo folder need not exist before the
    // first index is kept, and directory_iterator would throw on a missing one, so that case
    // counts as 0.
    const auto index_caches = [&] {
        std::size_t count = 0;
        if (std::filesystem::exists(cache + "/kelmo"))
            for (const auto& entry : std::filesystem::directory_iterator(cache + "/kelmo"))
                count += entry.path().extension() == ".index";
        return count;
    };
    const std::vector<std::string> all = {"lookup", "--all", "--data-dir", data_};
    const ToolRun several = run_tool(concat(all, {"dog", "cat", "cow"}));
    EXPECT_EQ(several.status, 0) << several.err;
    // Joins the single runs with one line break between them, which gives the blank line that the
    // run with several words prints between its answers.
    std::string each;
    for (const char* word : {"dog", "cat", "cow"}) {
        const ToolRun one = run_tool(concat(all, {word}));
        each += (each.empty() ? "" : "\n") + one.out;
    }
    EXPECT_EQ(each, several.out);
    // Lets the freshly built dictionaries grow older than the margin, with 50 ms to spare. The
    // runs above came soon after the build, and the count that follows still expects no index from
    // them.
    std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));

    // This answer, made without the cache, is what both rounds below are compared with.
    const ToolRun off = run_tool(concat(all, {"--no-cache", "cattle"}));
    EXPECT_EQ(index_caches(), 0u) << "--no-cache keeps nothing";
    // The first round finds no index and leaves one for each of the two dictionaries. The second
    // must give the same answer with the count still at 2, so it adds no further files.
    for (const char* round : {"cold", "warm"}) {
        const ToolRun run = run_tool(concat(all, {"cattle"}));
        EXPECT_EQ(run.status, 0) << round;
        EXPECT_EQ(run.out, off.out) << round;
        EXPECT_EQ(run.out, "== PALM\ncattle\nCows and oxen.\n\n== FIVE\ncattle\nCows and oxen.\n") << round;
        EXPECT_EQ(index_caches(), 2u) << round;
    }
}

TEST_F(SearchCommand, DictionariesOpenedSideBySideTellTheirProblemsInTheOrderAsked)
{
    // Registered whole, then broken: cut short, missing, not a dictionary.
    std::vector<std::string> broken;
    // All three are whole when they are registered and are damaged only afterwards, so the
    // registration itself succeeds. They take slots 0 to 2, and FIVE follows in slot 3.
    for (const char* name : {"CUT", "GONE", "JUNK"}) {
        const std::string path = folder_.file(std::string(name) + ".dic");
        ASSERT_EQ(run_tool({"build", "--quiet", folder_.write("w.tsv", WORDS), path}).status, 0);
        ASSERT_EQ(run_tool({"register", name, path, "--data-dir", data_}).status, 0);
        broken.push_back(path);
    }
    // Overwrites the dictionary with four bytes, far too short to be whole.
    folder_.write("CUT.dic", "PDIC");
    std::remove(broken[1].c_str());
    folder_.write("JUNK.dic", std::string(4096, 'x'));
    ASSERT_EQ(run_tool({"register", "FIVE", pdic_, "--data-dir", data_}).status, 0);

    // One at a time, each says what it says; together, the same in the
    // order of the slots, whichever reader finishes first.
    std::string one_by_one;
    // Runs in slot order, so the collected messages are already in the order expected of the joint
    // run.
    for (const char* name : {"CUT", "GONE", "JUNK"}) {
        const ToolRun run = run_tool({"lookup", "--dict", name, "--data-dir", data_, "dog"});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_FALSE(run.err.empty()) << name;
        one_by_one += run.err;
    }
    // Which reader finishes first can change from run to run; several rounds give a wrong order
    // more chances to show.
    for (int round = 0; round < 5; ++round) {
        // The options name JUNK, CUT, FIVE, GONE, on purpose not the slot order, yet the messages
        // must come as CUT, GONE, JUNK. The status is 2 although FIVE answers: one broken
        // dictionary is enough for it, but does not hold back the good answer.
        const ToolRun run = run_tool({"lookup", "--dict", "JUNK", "--dict", "CUT", "--dict", "FIVE", "--dict", "GONE",
                                      "--data-dir", data_, "dog"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, one_by_one);
        EXPECT_EQ(run.out, "== FIVE\ndog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n");
    }
}

TEST_F(SearchCommand, AFileIsToldFromAWordByThePlaceAloneNeverByTheFileSystem)
{
    register_both();
    // With --dict every argument is a word, even one that names a file.
    ToolRun run = run_tool({"lookup", "--dict", "FIVE", "--data-dir", data_, pdic_});
    // The heading is printed even when the dictionary has no entry for the word.
    EXPECT_EQ(run.out.rfind("== FIVE\n", 0), 0u);
    EXPECT_EQ(run.status, 1);  // no entry starts with a path's first character
    // Without it the first argument is the FILE, whatever else exists.
    run = run_tool({"lookup", "dog", "cat"});
    EXPECT_EQ(run.status, 2);
    // With --dict there is no place for a file, so the path after the pattern is one argument too
    // many.
    EXPECT_EQ(run_tool({"search", "--prefix", "--dict", "FIVE", "--data-dir", data_, "ca", pdic_}).status, 2);
}

TEST_F(SearchCommand, TheShellTakesPrefixesAndKeepsItsHistory)
{
    register_both();
    ScopedEnvironment environment;
    // Sends the history into the temporary folder, where it starts empty and can be read back.
    environment.set("XDG_STATE_HOME", folder_.file("state"));
    // One line for each kind of question: a plain lookup, a fuzzy search, a text search and a
    // glob. The empty line at the end asks nothing and prints nothing. As the input is not a
    // terminal, the expected output has no prompt in it.
    const ToolRun run = run_tool({"shell", "--dict", "FIVE", "--data-dir", data_}, "dog\n/cta\n|oxen\nc*e\n\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected = "== FIVE\ndog\nAn animal kept as a pet.\nカタカナ and ｶﾀｶﾅ\n\n"
                                 "== FIVE\ncat\nA small animal.\n猫。\n\n"
                                 "== FIVE\ncattle\nCows and oxen.\n\n"
                                 "== FIVE\ncattle\nCows and oxen.\n\n";
    EXPECT_EQ(run.out, expected);
    // The history holds the lines as typed, with their prefix signs, so that a recalled line asks
    // the same question again.
    const std::string history = TempFolder::read(folder_.file("state") + "/kelmo/history");
    EXPECT_NE(history.find("/cta\n|oxen\nc*e"), std::string::npos) << history;
}

TEST(RegexMatcher, MatchesCharactersNotUnitsAndRefusesBrokenPairs)
{
    std::shared_ptr<const CompiledRegex> regex;
    std::string error;
    // The flag after the pattern turns on ignoring case; it is off here.
    ASSERT_TRUE(compile_regex(u"^a.b$", false, regex, error)) << error;
    const auto matcher = make_regex_matcher(regex);
    EXPECT_TRUE(matcher->matches(u"x\r\na\U0001F600b"));  // a pair is one character; ^ after CR LF
    // Two emoji are two characters but four UTF-16 units, and the single dot takes just one
    // character.
    EXPECT_FALSE(matcher->matches(u"a\U0001F600\U0001F600b"));
    // A lone surrogate is no valid text: no match, and nothing read amiss.
    EXPECT_FALSE(matcher->matches(std::u16string(u"a") + char16_t(0xD800) + u"b"));
    // With case ignored, the capitals in the pattern find the small letters in the text.
    ASSERT_TRUE(compile_regex(u"STRASSE|ǅ", true, regex, error));
    EXPECT_TRUE(make_regex_matcher(regex)->matches(u"die strasse"));
    // The lower bound is above the upper one, so the pattern is refused, and the message has to
    // say at which character.
    EXPECT_FALSE(compile_regex(u"a{2,1}", false, regex, error));
    EXPECT_NE(error.find("at character"), std::string::npos);
}

TEST(ShellLine, PrefixesChooseTheSearch)
{
    struct Case {
        const char16_t* line;
        ShellAsk ask;
        const char16_t* pattern;
    };
    // Blanks around a line are dropped, but those inside a pattern stay. A leading / or | picks
    // the search and is taken off; * or ? anywhere makes a glob and stays in the pattern. A
    // backslash takes away the special meaning and goes itself, so \/cat looks up /cat. A prefix
    // with nothing after it asks nothing.
    const Case cases[] = {
        {u"  cat ", ShellAsk::lookup, u"cat"}, {u"/cat", ShellAsk::fuzzy, u"cat"},
        {u"|a cat", ShellAsk::text, u"a cat"}, {u"ca*", ShellAsk::glob, u"ca*"},
        {u"c?t", ShellAsk::glob, u"c?t"},      {u"\\/cat", ShellAsk::lookup, u"/cat"},
        {u"ca\\*", ShellAsk::lookup, u"ca*"},  {u"/", ShellAsk::nothing, u""},
        {u"   ", ShellAsk::nothing, u""},
    };
    for (const Case& c : cases) {
        const ShellQuery query = parse_shell_line(c.line);
        EXPECT_EQ(query.ask, c.ask) << testing::PrintToString(std::u16string(c.line));
        EXPECT_EQ(query.pattern, c.pattern);
    }
}

}  // namespace
