// DICT > Add: the scripted open-file dialog, then the Add dialog worked with
// clicks and typing; OK fills the first free slot through the shared slot
// rules, and the DICT popup is rebuilt whatever the outcome.
#include <QTest>
#include <filesystem>

#include "dialog_driver.h"
#include "program_fixture.h"
#include "settings_bytes.h"

#include "dialogs/add_dictionary_dialog.h"
#include "platform/base/wide_string.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "settings/slot_rules.h"
#include "support/temp_folder.h"

namespace {

using platform_testing::combo_items;
using platform_testing::combo_selection;
using platform_testing::control_text;

constexpr char16_t TITLE[] = u"DICTIONARY SETTING";

// Add reads the file name from a scripted open-file dialog, which must stay alive until
// run_dialog_from_menu returns, because the menu command that asks for the file runs inside that
// call.
class AddDictionaryTest : public ProgramTest {
protected:
    // Add with `path` chosen in the open-file dialog.
    bool add(const std::u16string& path, const std::function<void(HWND)>& steps)
    {
        platform_testing::ScriptedOpenFileDialog files;
        files.choose(path);
        return run_dialog_from_menu(QStringLiteral("DICT"), QStringLiteral("Add"), TITLE, steps);
    }
};

// Gives the bytes a slot should have on disk: make_slot builds it and the whole object is copied
// as raw memory, so it can be spliced into a record and compared byte for byte.
std::string slot_image(const std::u16string& name, const std::u16string& path, int index_encoding, int term_encoding,
                       int type)
{
    const DictionarySlot slot = make_slot(name.c_str(), path.c_str(), index_encoding, term_encoding, type);
    return std::string(reinterpret_cast<const char*>(&slot), sizeof slot);
}

TEST_F(AddDictionaryTest, AddsADemoDictionaryThatTheDictPopupListsCheckedAndASearchFinds)
{
    // A copy: an open dictionary is held without sharing.
    const std::string copy = folder.folder().file("demo-pdic4.dic");
    std::filesystem::copy_file(KELMO_DEMO_DIR "/demo-pdic4.dic", copy);
    const std::u16string path = utf8_to_utf16(copy);
    ASSERT_EQ(start(), 1);
    // Start-up without a dictionary shows this notice once. The same one-item list is expected
    // after the add, so a rebuild that failed to open the new dictionary and showed a message
    // would be caught.
    EXPECT_EQ(shown_texts(), std::vector<std::u16string>{INSTALL_NOTICE});
    ASSERT_TRUE(add(path, [&](HWND dialog) {
        EXPECT_EQ(platform_testing::navigation_bar_title(), TITLE);
        EXPECT_NE(done_button(), nullptr);
        EXPECT_EQ(control_text(GetDlgItem(dialog, IDC_DICTIONARY_PATH)), path);
        EXPECT_EQ(control_text(GetDlgItem(dialog, IDC_DICTIONARY_NAME)), u"Alias");
        // The caret stands at the start with nothing selected, so typing would go in front of
        // "Alias"; retype therefore empties the box first.
        EXPECT_EQ(platform_testing::edit_selection(GetDlgItem(dialog, IDC_DICTIONARY_NAME)), std::make_pair(0, 0));
        const std::vector<std::u16string> encodings{u"Western", u"Japanese", u"UNICODE"};
        EXPECT_EQ(combo_items(GetDlgItem(dialog, IDC_INDEX_ENCODING)), encodings);
        EXPECT_EQ(combo_items(GetDlgItem(dialog, IDC_TERM_ENCODING)), encodings);
        EXPECT_EQ(combo_items(GetDlgItem(dialog, IDC_DICTIONARY_TYPE)),
                  (std::vector<std::u16string>{u"PDIC", u"KDIC"}));
        // The defaults 0, 1 and 0 are also the numbers the next test passes to slot_image, where
        // OK is pressed with nothing changed.
        EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_INDEX_ENCODING)), 0);
        EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_TERM_ENCODING)), 1);
        EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_DICTIONARY_TYPE)), 0);
        retype(dialog, IDC_DICTIONARY_NAME, QStringLiteral("Demo"));
        click_control(dialog, IDOK);
    }));
    // Slot 0 was current and free: the rebuild opened the new dictionary.
    EXPECT_EQ(shown_texts(), std::vector<std::u16string>{INSTALL_NOTICE});
    EXPECT_EQ(drop_down(QStringLiteral("DICT")),
              (std::vector<DropDownItem>{
                  {QStringLiteral("Add"), false}, {QStringLiteral("Delete"), false}, {QStringLiteral("Demo"), true}}));
    ASSERT_NE(frame->dictionary, nullptr);
    type(u"apple");
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"apple"));
    // Finding the headword is not enough: the Japanese text shows that the term part was decoded
    // as well.
    EXPECT_NE(control_text(result_view()).find(u"りんご"), std::u16string::npos);
}

struct FreeSlotCase {
    const char* name;
    std::vector<int> used;
    int filled;  // -1: none, the message
};

TEST_F(AddDictionaryTest, OkFillsTheFirstFreeSlotOnlyOrSaysThereIsNoSpace)
{
    // With slots 0, 1 and 3 used, both 2 and 4 are free and the lower one, 2, must be taken.
    const FreeSlotCase cases[] = {
        {"slots 0, 1 and 3 used", {0, 1, 3}, 2},
        {"none used", {}, 0},
        {"only slot 0 free", {1, 2, 3, 4}, 0},
        {"all five used", {0, 1, 2, 3, 4}, -1},
    };
    ASSERT_EQ(start(), 1);
    for (const FreeSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The record begins with all five slots used, and the loop frees those a case does not
        // list. The last case frees none.
        std::string bytes = distinctive_record();
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (std::find(c.used.begin(), c.used.end(), i) == c.used.end())
                free_slot_bytes(bytes, i);
        // Slot 4 is current in all the cases but filled in none. In the first two it is free and
        // still passed over for 2 and 0, so being current gives a slot no preference.
        put_i32(bytes, offsetof(SettingsRecord, current_slot), 4);
        // The program was started once, before the loop, so this replaces the file while it runs.
        // The expected bytes come out only if Add works from the file as it is now.
        write_record(bytes);
        // Boxes of earlier cases stay in the list, so this count is also the index of the first
        // box the present case shows.
        const std::size_t boxes_before = boxes.shown().size();
        ASSERT_TRUE(add(u"/dictionaries/new.dic", [&](HWND dialog) { click_control(dialog, IDOK); }));
        std::string expected = bytes;
        if (c.filled >= 0) {
            // The new slot is spliced into the record that was written, and the whole records are
            // compared, so a change to another slot or setting fails too. For slot 2 the splice
            // starts two slot lengths past SLOT_OFFSET.
            expected.replace(SLOT_OFFSET + SLOT_BYTES * c.filled, SLOT_BYTES,
                             slot_image(u"Alias", u"/dictionaries/new.dic", 0, 1, 0));
            EXPECT_TRUE(same_record(record_on_disk(), expected));
        } else {
            EXPECT_TRUE(same_record(record_on_disk(), bytes));
            ASSERT_GT(boxes.shown().size(), boxes_before);
            // The first new box is examined, not the last, because the menu rebuild that follows
            // may add a message of its own.
            const platform_testing::ShownBox& shown = boxes.shown()[boxes_before];
            EXPECT_EQ(shown.text, NO_FREE_SLOT_TEXT);
            EXPECT_EQ(shown.caption, u"Error");
            EXPECT_EQ(shown.style, static_cast<UINT>(MB_ICONERROR | MB_OK));
        }
        // The popup was rebuilt from the file: one item per used slot.
        EXPECT_EQ(dictionary_items().size(), c.used.size() + (c.filled >= 0 ? 1u : 0u));
    }
}

TEST_F(AddDictionaryTest, TheNameIsCutTo49UnitsAndAnEmptiedPathLeavesTheSlotFree)
{
    ASSERT_EQ(start(), 1);
    // Of these 60 units 49 are kept: "abcdefghij" four times, then "abcdefghi".
    const QString sixty = QStringLiteral("abcdefghij").repeated(6);
    ASSERT_TRUE(add(u"/dictionaries/long.dic", [&](HWND dialog) {
        retype(dialog, IDC_DICTIONARY_NAME, sixty);
        // Both choices differ from the defaults (2 for 1, and 1 for 0), so the values read back
        // below must come from the lists.
        choose_combo_item(dialog, IDC_TERM_ENCODING, 2);
        choose_combo_item(dialog, IDC_DICTIONARY_TYPE, 1);
        click_control(dialog, IDOK);
    }));
    {
        // A Settings made after the dialog has ended shows what was stored. Another is made after
        // the second add for the same reason.
        Settings settings;
        DictionarySlot slot{};
        settings.get_slot(slot, 0);
        EXPECT_EQ(std::u16string(slot.name), sixty.left(49).toStdU16String());
        EXPECT_EQ(std::u16string(slot.path), u"/dictionaries/long.dic");
        EXPECT_EQ(slot.index_encoding, 0);
        EXPECT_EQ(slot.term_encoding, 2);
        EXPECT_EQ(slot.type, 1);
    }
    ASSERT_TRUE(add(u"/dictionaries/other.dic", [&](HWND dialog) {
        // Slot 0 is taken by now, so this add goes to slot 1.
        retype(dialog, IDC_DICTIONARY_PATH, QString());
        retype(dialog, IDC_DICTIONARY_NAME, QStringLiteral("Never shown"));
        click_control(dialog, IDOK);
    }));
    Settings settings;
    // The path decides whether a slot is used. The name was stored, yet the slot counts as free
    // and the popup lists slot 0's dictionary alone.
    EXPECT_FALSE(settings.is_slot_used(1));
    DictionarySlot slot{};
    settings.get_slot(slot, 1);
    EXPECT_EQ(std::u16string(slot.name), u"Never shown");
    EXPECT_EQ(dictionary_items().size(), 1u);
}

TEST_F(AddDictionaryTest, CancelStoresNothingButTheMenuIsStillRebuilt)
{
    std::string bytes = distinctive_record();
    // One slot must be free: with all five used, OK would store nothing either, and the unchanged
    // record would say nothing about CANCEL.
    free_slot_bytes(bytes, 2);
    write_record(bytes);
    ASSERT_EQ(start(), 1);
    const std::size_t boxes_before = boxes.shown().size();
    ASSERT_TRUE(add(u"/dictionaries/new.dic", [&](HWND dialog) {
        retype(dialog, IDC_DICTIONARY_NAME, QStringLiteral("Changed"));
        click_control(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(same_record(record_on_disk(), bytes));
    // The rebuild reopened the current slot, whose garbage path cannot be opened.
    ASSERT_EQ(boxes.shown().size(), boxes_before + 1);
    EXPECT_EQ(boxes.shown().back().text, WRONG_DICTIONARY);
}

TEST_F(AddDictionaryTest, ANewSlotDoesNotBecomeCurrent)
{
    register_slot(0, u"Fruit", fruit_path);
    change_settings([](Settings& settings) {
        // Slot 0 is freed again and 3, where nothing was registered, is made current, so the add
        // fills a slot other than the current one.
        free_slot(settings, 0);
        settings.record.current_slot = 3;
    });
    ASSERT_EQ(start(), 1);
    const std::size_t boxes_before = boxes.shown().size();
    ASSERT_TRUE(add(utf8_to_utf16(fruit_path), [&](HWND dialog) { click_control(dialog, IDOK); }));
    Settings settings;
    EXPECT_EQ(settings.record.current_slot, 3);
    EXPECT_TRUE(settings.is_slot_used(0));
    // The rebuild opens the current slot and not the one just filled, so no dictionary is open and
    // the install notice comes once more. In the first test slot 0 was both.
    EXPECT_EQ(frame->dictionary, nullptr);
    ASSERT_EQ(boxes.shown().size(), boxes_before + 1);
    EXPECT_EQ(boxes.shown().back().text, INSTALL_NOTICE);
}

}  // namespace
