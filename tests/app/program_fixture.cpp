/*
 * Builds the in-process test bed: it writes dictionaries and Setting.dat into the test's own
 * folder, creates the main window and feeds it messages directly. Settings and dictionaries are
 * prepared through the writing helpers, start() then makes the MainFrame, and the input and query
 * helpers work on its windows. Those helpers dereference the frame, so they may be called only
 * between start() and stop(). The free functions at the end compare a view's selection with the
 * text of an entry and fill the clipboard.
 */
#include "program_fixture.h"

#include "app/main_window.h"
#include "dictionary/dictionary_writer.h"
#include "platform/base/wide_string.h"
#include "platform/shell/shell_api.h"
#include "platform/user/menu_model.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/slot_rules.h"

// The text of "bat" holds a single CR LF. An empty line inside a text would look like the end
// marker that entry_span searches for.
const std::vector<FixtureEntry> FRUIT_ENTRIES = {
    {"apple", "a round fruit"},
    {"apricot", "a small orange fruit"},
    {"bat", "a flying animal\r\na stick for hitting a ball"},
    {"cat", "a small pet"},
    {"cattle", "cows and oxen"},
    {"dog", "a loyal pet"},
};

ProgramTest::ProgramTest()
{
    fruit_path = write_dictionary("fruit.dic", FRUIT_ENTRIES);
}

// Stops here, while the folder and the scripted message boxes still exist, because the remaining
// messages are run during the stop.
ProgramTest::~ProgramTest()
{
    stop();
}

std::string ProgramTest::write_dictionary(const std::string& name, const std::vector<FixtureEntry>& entries)
{
    std::vector<WriterEntry> written;
    for (const FixtureEntry& entry : entries)
        written.push_back({entry.headword, entry.text});
    PdicWriterOptions options;
    options.block_size = 4096;
    std::string bytes, error;
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns a string. The path comes back even after a failure.
    EXPECT_TRUE(write_pdic(written, options, bytes, error)) << error;
    std::string path = folder.folder().file(name);
    EXPECT_TRUE(write_file_atomically(path, bytes, error)) << error;
    return path;
}

void ProgramTest::change_settings(const std::function<void(Settings&)>& change)
{
    create_install_folder();
    Settings settings;
    change(settings);
    // ASSERT leaves only this function; the calling test carries on with the failure recorded.
    ASSERT_TRUE(settings.save());
}

void ProgramTest::register_slot(int index, const std::u16string& name, const std::string& host_path, int type)
{
    change_settings([&](Settings& settings) {
        settings.set_slot(
            make_slot(name.c_str(), utf8_to_utf16(host_path).c_str(), ENCODING_WESTERN, ENCODING_WESTERN, type), index);
    });
}

void ProgramTest::set_current_slot(int index)
{
    change_settings([&](Settings& settings) { settings.record.current_slot = index; });
}

int ProgramTest::start()
{
    // Each start registers its own class: classes outlive their windows.
    static int starts = 0;
    std::u16string class_name = u"Kelmo_test_" + utf8_to_utf16(std::to_string(++starts));
    create_install_folder();
    // The new MainFrame is constructed before the assignment destroys an old one, so call stop()
    // first if the two must not overlap.
    frame = std::make_unique<MainFrame>();
    return create_main_window(*frame, class_name.c_str(), MAIN_WINDOW_TITLE, register_program_resources(), SW_SHOW);
}

void ProgramTest::stop()
{
    // The frame goes first, so that messages posted while it is torn down are still run by the
    // next line.
    frame.reset();
    platform_testing::run_until_idle();
}

void ProgramTest::type(std::u16string_view text)
{
    // Each UTF-16 unit is sent as its own message, so a character outside the basic plane arrives
    // as two surrogates.
    for (char16_t unit : text)
        SendMessageW(search_box(), WM_CHAR, unit, 1);
}

void ProgramTest::press_enter()
{
    SendMessageW(search_box(), WM_CHAR, 13, 1);
    run();
}

void ProgramTest::run()
{
    platform_testing::run_until_idle();
}

HMENU ProgramTest::dictionary_popup() const
{
    TBBUTTONINFOW info{};
    info.cbSize = TBBUTTONINFOW_HANDHELD_SIZE;
    info.dwMask = TBIF_LPARAM;
    // The toolbar button keeps the popup's handle in its lParam. The struct starts zeroed, so if
    // nothing is filled in, the result is null.
    SendMessageW(frame->menu_bar, TB_GETBUTTONINFOW, IDM_DICT, reinterpret_cast<LPARAM>(&info));
    return reinterpret_cast<HMENU>(info.lParam);
}

std::vector<ProgramTest::DictionaryItem> ProgramTest::dictionary_items() const
{
    std::vector<DictionaryItem> items;
    Menu* menu = menu_of(dictionary_popup());
    if (menu == nullptr)
        return items;
    for (const MenuItem& item : menu->items)
        if (item.id >= CMD_SELECT_DICTIONARY && item.id <= CMD_SELECT_DICTIONARY_LAST)
            items.push_back({item.id, item.text, (item.flags & MF_CHECKED) != 0});
    return items;
}

std::vector<std::u16string> ProgramTest::shown_texts() const
{
    std::vector<std::u16string> texts;
    for (const platform_testing::ShownBox& box : boxes.shown())
        texts.push_back(box.text);
    return texts;
}

std::pair<int, int> entry_span(const std::u16string& page, const std::u16string& headword)
{
    // The headword must fill a whole line, so "cat" does not match "cattle". The first entry has
    // no empty line before it and is therefore compared at position 0.
    std::size_t start =
        page.compare(0, headword.size() + 2, headword + u"\r\n") == 0 ? 0 : page.find(u"\r\n\r\n" + headword + u"\r\n");
    if (start == std::u16string::npos)
        return {-1, -1};
    if (start != 0)
        start += 4;
    std::size_t marker = page.find(u"\r\n\r\n", start);
    // For a page starting with "apple", CR LF, "a round fruit" and an empty line, the marker is at
    // 5 + 2 + 13 = 20 and the span is (0, 21). The next entry starts at 24, past the marker's four
    // units.
    return {static_cast<int>(start), static_cast<int>(marker + 1)};
}

::testing::AssertionResult selects_entry(HWND view, const std::u16string& headword)
{
    std::u16string page = platform_testing::control_text(view);
    auto [start, end] = entry_span(page, headword);
    auto [from, to] = platform_testing::edit_selection(view);
    // A headword that is not on the page gives (-1, -1), which must not pass as a match whatever
    // the view reports.
    if (start >= 0 && from == start && to == end)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "selection (" << from << ", " << to << "), entry of "
                                         << utf16_to_utf8(headword) << " (" << start << ", " << end << ")";
}

void put_on_clipboard(HWND owner, const char16_t* text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (text != nullptr)
        SetClipboardData(CF_UNICODETEXT, const_cast<char16_t*>(text));
    CloseClipboard();
}
