// The road of a search: typing, Enter or the Search button, the page shown
// and the entry selected; and the paste that searches.
#include "program_fixture.h"

#include <filesystem>

#include "app/dictionary_menu.h"
#include "platform/base/wide_string.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"

namespace {

using platform_testing::control_text;
using platform_testing::edit_selection;
using platform_testing::first_visible_line;

// Each test begins with the program running and the Fruit dictionary open from slot 0.
class SearchTest : public ProgramTest {
protected:
    void SetUp() override
    {
        register_slot(0, u"Fruit", fruit_path);
        ASSERT_EQ(start(), 1);
        ASSERT_NE(frame->dictionary, nullptr);
    }
};

TEST_F(SearchTest, EnterShowsThePageAndSelectsTheEntryThroughTheCrBeforeItsEnd)
{
    type(u"bat");
    press_enter();
    std::u16string page = control_text(result_view());
    // The page holds the neighbouring entries as well, from "apple" to "dog", and not just the one
    // searched for.
    EXPECT_EQ(page.substr(0, 7), u"apple\r\n");
    EXPECT_NE(page.find(u"dog\r\na loyal pet"), std::u16string::npos);
    EXPECT_TRUE(selects_entry(result_view(), u"bat"));
    std::pair<int, int> span = entry_span(page, u"bat");
    // The span ends after the CR and leaves out the LF that follows it on the page.
    EXPECT_EQ(page.substr(span.first, span.second - span.first),
              u"bat\r\na flying animal\r\na stick for hitting a ball\r");
    // Enter searched and typed nothing; the view has the focus.
    EXPECT_EQ(control_text(search_box()), u"bat");
    EXPECT_EQ(GetFocus(), result_view());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SearchTest, AWordNoLineBeginsWithShowsThePageFromTheTopWithoutASelection)
{
    type(u"bat");
    press_enter();
    SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"xyz"));
    press_enter();
    auto [from, to] = edit_selection(result_view());
    EXPECT_EQ(from, to);
    EXPECT_EQ(first_visible_line(result_view()), 0);
    EXPECT_EQ(control_text(result_view()).substr(0, 7), u"apple\r\n");
    // The word is there to be mended, also after the Search button was tapped.
    EXPECT_EQ(GetFocus(), search_box());
    SetFocus(frame->search_button);
    SendMessageW(main_window(), WM_COMMAND, CMD_SEARCH, 0);
    EXPECT_EQ(GetFocus(), search_box());
}

TEST_F(SearchTest, TheEmptyWordSelectsTheFirstEntry)
{
    // Nothing has been typed, so Enter searches for the empty word.
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"apple"));
    EXPECT_EQ(edit_selection(result_view()).first, 0);
}

TEST_F(SearchTest, APrefixFindsTheFirstLineThatBeginsWithIt)
{
    // The typed word is longer than the entry it finds: "catapult" leads to "cat".
    type(u"catapult");
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"cat"));
}

TEST_F(SearchTest, ALongWordIsReadUpTo255Units)
{
    // Set as a whole instead of typed. The 300 c's share only their first letter with "cat", which
    // is still the entry selected.
    std::u16string word(300, u'c');
    SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word.c_str()));
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"cat"));
}

TEST_F(SearchTest, PasteWithoutQuickCheckReplacesTheBoxTextAndSearches)
{
    // Changed in the running frame, so that WM_PASTE takes the road of a search instead of the
    // bubble.
    frame->quick_check = 0;
    // Text already in the box shows that the paste replaces it: the result is "cattle" and not
    // "applecattle".
    type(u"apple");
    ASSERT_TRUE(OpenClipboard(main_window()));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, const_cast<char16_t*>(u"cattle"));
    CloseClipboard();
    PostMessageW(main_window(), WM_PASTE, 0, 0);
    run();
    EXPECT_EQ(control_text(search_box()), u"cattle");
    EXPECT_TRUE(selects_entry(result_view(), u"cattle"));
    EXPECT_EQ(GetForegroundWindow(), main_window());
}

TEST_F(SearchTest, AUnicodeDictionaryShowsItsJapaneseText)
{
    // A copy: an open dictionary is held without sharing, and other tests
    // may have the demo open.
    std::string copy = folder.folder().file("demo-pdic5.dic");
    std::filesystem::copy_file(KELMO_DEMO_DIR "/demo-pdic5.dic", copy);
    register_slot(1, u"Demo", copy);
    rebuild_dictionary_menu(*frame);  // as Add does after registering
    // Command 5002 chooses slot 1, so the slot must be registered and the menu rebuilt before it
    // is sent.
    SendMessageW(main_window(), WM_COMMAND, 5002, 0);
    run();
    ASSERT_NE(frame->dictionary, nullptr);
    type(u"apple");
    press_enter();
    std::u16string page = control_text(result_view());
    EXPECT_TRUE(selects_entry(result_view(), u"apple"));
    std::pair<int, int> span = entry_span(page, u"apple");
    // Looked for inside the span of "apple" only, so the Japanese text of another entry on the
    // page would not count.
    EXPECT_NE(page.substr(span.first, span.second - span.first).find(u"りんご"), std::u16string::npos)
        << utf16_to_utf8(page.substr(0, 200));
}

TEST_F(SearchTest, TheArrowKeysScrollAndTypingChangesNothing)
{
    std::vector<FixtureEntry> many;
    std::vector<std::string> words;
    // All words are built before the first c_str() is taken below, because a growing vector moves
    // its strings and would leave earlier pointers dangling. The numbers 1000 to 1119 have four
    // digits each, so the words are already in order.
    for (int i = 0; i < 120; ++i)
        words.push_back("word" + std::to_string(1000 + i));
    for (const std::string& word : words)
        many.push_back({word.c_str(), "a line of text"});
    register_slot(1, u"Many", write_dictionary("many.dic", many));
    rebuild_dictionary_menu(*frame);
    SendMessageW(main_window(), WM_COMMAND, 5002, 0);
    run();
    // The empty word brings up the page from the first entry.
    press_enter();
    const std::u16string shown = control_text(result_view());
    ASSERT_EQ(shown.substr(0, 10), u"word1000\r\n");
    HWND view = result_view();
    SendMessageW(view, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(first_visible_line(view), 1);
    SendMessageW(view, WM_KEYDOWN, VK_RIGHT, 0);
    const int after_page = first_visible_line(view);
    EXPECT_GT(after_page, 2);
    SendMessageW(view, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(first_visible_line(view), after_page - 1);
    SendMessageW(view, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(first_visible_line(view), 0);
    // A letter, Backspace, Enter and Tab, the keys that would alter an ordinary edit control.
    for (char16_t unit : std::u16string(u"x\b\r\t"))
        SendMessageW(view, WM_CHAR, unit, 1);
    EXPECT_EQ(control_text(view), shown);
}

TEST_F(SearchTest, TheHoldMenuCommandsCopyAndPaste)
{
    type(u"bat");
    press_enter();
    // COPY from the view's hold menu copies the located entry.
    SendMessageW(result_view(), WM_COMMAND, 2002, 0);
    ASSERT_TRUE(OpenClipboard(main_window()));
    // Copied into a string while the clipboard is open, because the data belongs to the clipboard
    // and not to the caller.
    std::u16string copied = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    // The desktop clipboard keeps breaks as LF, so the entry's closing CR
    // comes back as CR LF.
    auto [from, to] = edit_selection(result_view());
    EXPECT_EQ(copied, control_text(result_view()).substr(from, to - from) + u"\n");
    // The entry is 49 units long: 5 for "bat" and its break, 17 for the second line and its break,
    // 26 for the third line and 1 for the closing CR.
    EXPECT_EQ(copied.substr(0, 49), u"bat\r\na flying animal\r\na stick for hitting a ball\r");
    // PASTE from the box's hold menu inserts at the caret and does not
    // search; the one-line box keeps the first line.
    SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"the "));
    // Puts the caret after the 4 units of "the ", so the paste is added there and replaces
    // nothing.
    SendMessageW(search_box(), EM_SETSEL, 4, 4);
    SendMessageW(search_box(), WM_COMMAND, 2003, 0);
    run();
    EXPECT_EQ(control_text(search_box()), u"the bat");
    // The view still selects "bat" from the first search, which shows that the paste started none.
    EXPECT_TRUE(selects_entry(result_view(), u"bat"));
}

}  // namespace
