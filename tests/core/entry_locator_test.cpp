#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "page_text/entry_locator.h"

namespace {

const std::u16string PAGE = u"bat\r\na flying animal\r\n\r\n"
                            u"cat\r\na small animal\r\n\r\n"
                            u"cattle\r\ncows and oxen\r\n\r\n";

std::u16string entry_text(const std::u16string& page, const std::optional<EntryRange>& range)
{
    if (!range)
        return u"(no match)";
    return page.substr(static_cast<std::size_t>(range->start), static_cast<std::size_t>(range->end - range->start));
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::string("\\r") : c == u'\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
    return out;
}

TEST(LocateEntry, WorkedExamplePage)
{
    ASSERT_EQ(PAGE.size(), 72u);
    struct Case {
        const char16_t* word;
        std::optional<EntryRange> range;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"bat", EntryRange{0, 21}, u"bat\r\na flying animal\r"},
        {u"", EntryRange{0, 21}, u"bat\r\na flying animal\r"},
        {u"b", EntryRange{0, 21}, u"bat\r\na flying animal\r"},
        {u"cat", EntryRange{24, 44}, u"cat\r\na small animal\r"},
        {u"cats", EntryRange{24, 44}, u"cat\r\na small animal\r"},
        {u"catapult", EntryRange{24, 44}, u"cat\r\na small animal\r"},
        {u"cattle", EntryRange{47, 69}, u"cattle\r\ncows and oxen\r"},
        {u"cow", EntryRange{55, 69}, u"cows and oxen\r"},
        {u"a", EntryRange{5, 21}, u"a flying animal\r"},
        {u"bats", std::nullopt, u"(no match)"},
        {u"Cat", std::nullopt, u"(no match)"},
        {u"dog", std::nullopt, u"(no match)"},
        // Trailing units no line has, as pasted text brings them.
        {u"cattle ", EntryRange{47, 69}, u"cattle\r\ncows and oxen\r"},
        {u"cat\r\n", EntryRange{24, 44}, u"cat\r\na small animal\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.word));
        std::optional<EntryRange> range = locate_entry(PAGE.c_str(), c.word);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ(narrow(entry_text(PAGE, range)), narrow(c.text));
    }
}

TEST(LocateEntry, PagesWithoutAnEndMarkerRunToTheirEnd)
{
    EXPECT_EQ(locate_entry(u"", u""), (EntryRange{0, 0}));
    EXPECT_EQ(locate_entry(u"", u"a"), std::nullopt);
    EXPECT_EQ(locate_entry(u"cat\r\nsmall", u"cat"), (EntryRange{0, 10}));
    EXPECT_EQ(locate_entry(u"x\r\ncat\r\nsmall\r\n", u"cat"), (EntryRange{3, 15}));
    // A marker cut short by the NUL is no marker.
    EXPECT_EQ(locate_entry(u"cat\r\nsmall\r\n\r", u"cat"), (EntryRange{0, 13}));
    // The marker is looked for after the entry's first unit only.
    EXPECT_EQ(locate_entry(u"\r\n\r\nrest", u""), (EntryRange{0, 8}));
}

TEST(LocateEntry, TheFirstOfEquallyLongMatchesWins)
{
    const std::u16string page = u"zz\r\nca\r\n\r\ncab\r\n\r\ncat\r\ncab\r\n\r\n";
    // "cax" shares "ca" with every line and the first one wins; "catz"
    // shares "ca" with "cab" first but "cat" later, and the longer wins.
    EXPECT_EQ(entry_text(page, locate_entry(page.c_str(), u"cax")), u"ca\r");
    EXPECT_EQ(entry_text(page, locate_entry(page.c_str(), u"cab")), u"cab\r");
    EXPECT_EQ(entry_text(page, locate_entry(page.c_str(), u"catz")), u"cat\r\ncab\r");
}

TEST(LocateEntry, IndicesCountCodeUnits)
{
    // Non-ASCII and surrogate pairs: two bytes or four bytes each, one or two units.
    const std::u16string page = u"\u00e9t\u00e9\r\nsummer\r\n\r\n\U0001F600x\r\nsmile\r\n\r\n";
    std::optional<EntryRange> range = locate_entry(page.c_str(), u"\U0001F600");
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, (EntryRange{15, 26}));
    EXPECT_EQ(entry_text(page, range), u"\U0001F600x\r\nsmile\r");

    std::u16string long_page(999, u'a');
    EXPECT_EQ(locate_entry(long_page.c_str(), u"a"), (EntryRange{0, 999}));
}

TEST(LocateEntry, LongWordsUseTheirFirst256Units)
{
    std::u16string headword(256, u'w');
    std::u16string page = u"x\r\n" + headword + u"\r\ntext\r\n\r\n";
    std::u16string word = headword + u"tail that is never compared";
    EXPECT_EQ(locate_entry(page.c_str(), word.c_str()), (EntryRange{3, 3 + 256 + 7}));
    // At the page start the cut word matches too.
    EXPECT_EQ(locate_entry((headword + u"\r\n").c_str(), word.c_str()), (EntryRange{0, 258}));
}

TEST(LocateEntry, AWorstCasePageFinishes)
{
    // Every unit starts a line that nearly matches a 256-unit word.
    std::u16string page(65535, u'\n');
    for (std::size_t i = 1; i < page.size(); i += 2)
        page[i] = u'a';
    std::u16string word(256, u'\n');
    for (std::size_t i = 0; i < word.size(); i += 2)
        word[i] = u'a';
    word.back() = u'b';
    std::optional<EntryRange> range = locate_entry(page.c_str(), word.c_str());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->start, 1);
    EXPECT_EQ(range->end, 65535);
}

}  // namespace
