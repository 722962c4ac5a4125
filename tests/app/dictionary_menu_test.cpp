// The DICT popup: the listed slots, choosing one, and Delete with its
// current-slot rule.
#include "dialog_driver.h"
#include "program_fixture.h"

#include "dictionary/dictionary_writer.h"
#include "platform/base/message_box.h"
#include "platform/testing/testing.h"
#include "platform/user/menu_model.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"

namespace {

using platform_testing::control_text;
using DictionaryMenuTest = ProgramTest;

// Builds a new Settings on each call, so the value does not come from an object that the running
// program holds.
int current_slot_on_disk()
{
    Settings settings;
    return settings.record.current_slot;
}

TEST_F(DictionaryMenuTest, ListsTheUsedSlotsInOrderWithTheCurrentOneChecked)
{
    // Registered out of order on purpose: the menu must follow the slot numbers, not the order of
    // registration.
    register_slot(3, u"Third", fruit_path);
    register_slot(0, u"First", fruit_path);
    register_slot(1, u"Second", fruit_path);
    set_current_slot(3);
    ASSERT_EQ(start(), 1);
    using Item = DictionaryItem;
    // An item's command id is 5001 plus its slot, so slot 3 is 5004. Slot 2 is free, and its id
    // 5003 is left out rather than given to the next slot.
    EXPECT_EQ(dictionary_items(),
              (std::vector<Item>{{5001, u"First", false}, {5002, u"Second", false}, {5004, u"Third", true}}));
    EXPECT_NE(frame->dictionary, nullptr);
    EXPECT_TRUE(boxes.shown().empty());

    // Add, Delete and the separator stay in front of the list.
    Menu* menu = menu_of(dictionary_popup());
    ASSERT_NE(menu, nullptr);
    // Three fixed entries and three used slots make six.
    ASSERT_EQ(menu->items.size(), 6u);
    EXPECT_EQ(menu->items[0].id, 2008u);
    EXPECT_EQ(menu->items[0].text, u"Add");
    EXPECT_EQ(menu->items[1].id, 2009u);
    EXPECT_EQ(menu->items[1].text, u"Delete");
    EXPECT_NE(menu->items[2].flags & MF_SEPARATOR, 0u);
}

TEST_F(DictionaryMenuTest, ChoosingASlotMakesItCurrentAndOpensIt)
{
    register_slot(0, u"Fruit", fruit_path);
    // The slot counts as used and is listed, but its file was never written, so opening it must
    // fail.
    register_slot(2, u"Missing", folder.folder().file("gone.dic"));
    ASSERT_EQ(start(), 1);
    // Command 5003 is slot 2. It is sent straight to the main window, as the menu would do,
    // without opening the popup.
    SendMessageW(main_window(), WM_COMMAND, 5003, 0);
    run();
    // The choice is saved even though the dictionary cannot be opened. There is no return to slot
    // 0: the item is checked, and the frame holds no dictionary.
    EXPECT_EQ(current_slot_on_disk(), 2);
    EXPECT_EQ(dictionary_items(), (std::vector<DictionaryItem>{{5001, u"Fruit", false}, {5003, u"Missing", true}}));
    EXPECT_EQ(frame->dictionary, nullptr);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, WRONG_DICTIONARY);

    // Choosing a good slot recovers from the failed one. The result view keeps a plain pointer to
    // the frame's dictionary, so it must be set again each time the frame opens another.
    SendMessageW(main_window(), WM_COMMAND, 5001, 0);
    run();
    EXPECT_EQ(current_slot_on_disk(), 0);
    EXPECT_NE(frame->dictionary, nullptr);
    EXPECT_EQ(frame->result_view.dictionary, frame->dictionary.get());
}

TEST_F(DictionaryMenuTest, AChoiceOfAFreeSlotChangesNothingButReopens)
{
    register_slot(0, u"Fruit", fruit_path);
    ASSERT_EQ(start(), 1);
    // Command 5005 is slot 4, which is free. The saved slot must stay 0, or the next start would
    // look for a dictionary that is not there.
    SendMessageW(main_window(), WM_COMMAND, 5005, 0);
    run();
    EXPECT_EQ(current_slot_on_disk(), 0);
    EXPECT_NE(frame->dictionary, nullptr);
    EXPECT_EQ(dictionary_items(), (std::vector<DictionaryItem>{{5001, u"Fruit", true}}));
}

TEST_F(DictionaryMenuTest, ChoosingTheCheckedSlotReopensItWithAFreshIndex)
{
    std::string path = write_dictionary("changing.dic", FRUIT_ENTRIES);
    register_slot(0, u"Changing", path);
    ASSERT_EQ(start(), 1);
    // The file is replaced under the open Dictionary: only a fresh open sees it.
    write_dictionary("changing.dic", {{"yak", "a long-haired ox"}, {"zebra", "a striped horse"}});
    // Slot 0 is already current. The program must not skip the work for that reason, because
    // choosing it again is how a replaced file gets read.
    SendMessageW(main_window(), WM_COMMAND, 5001, 0);
    run();
    EXPECT_EQ(dictionary_items(), (std::vector<DictionaryItem>{{5001, u"Changing", true}}));
    type(u"zebra");
    press_enter();
    std::u16string page = control_text(result_view());
    // Neither word is looked for in the old file: "yak" at the top shows that the page comes from
    // the new index, and the five units are the three letters with CR and LF.
    EXPECT_EQ(page.substr(0, 5), u"yak\r\n");
    EXPECT_TRUE(selects_entry(result_view(), u"zebra"));
}

// One deletion: the slots in use, the current one, which gets deleted, and the slot number that
// must be saved afterwards. When no slot is left, `current_after` equals `current`.
struct DeleteCase {
    const char* what;
    std::vector<int> used;
    int current;
    int current_after;
};

// Test names stay the same from one run to the next.
void PrintTo(const DeleteCase& c, std::ostream* out)
{
    *out << c.what;
}

class DeleteTest : public ProgramTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksThenFreesTheCurrentSlotAndChoosesTheLowestUsedOne)
{
    const DeleteCase& c = GetParam();
    // The name carries the slot's digit, such as "Slot 3", so the question and the list show which
    // slot they mean. This works for slots 0 to 9.
    for (int slot : c.used)
        register_slot(slot, u"Slot " + std::u16string(1, static_cast<char16_t>(u'0' + slot)), fruit_path);
    set_current_slot(c.current);
    ASSERT_EQ(start(), 1);
    ASSERT_TRUE(boxes.shown().empty());

    // The answer is set before the command, because the box is asked and answered while the
    // command is handled.
    boxes.answer(IDOK);
    SendMessageW(main_window(), WM_COMMAND, 2009, 0);
    run();
    ASSERT_FALSE(boxes.shown().empty());
    const platform_testing::ShownBox& question = boxes.shown()[0];
    EXPECT_EQ(question.text,
              u"Do you want to delete Slot " + std::u16string(1, static_cast<char16_t>(u'0' + c.current)) + u"?");
    EXPECT_EQ(question.caption, u"Delete");
    EXPECT_EQ(question.style, 0x41u);

    EXPECT_EQ(current_slot_on_disk(), c.current_after);
    std::vector<DictionaryItem> expected;
    // What must remain, in slot order. For slots 0, 1 and 4 with 0 deleted, this gives 5002 "Slot
    // 1" checked and 5005 "Slot 4" unchecked.
    for (int slot : c.used)
        if (slot != c.current)
            expected.push_back({static_cast<UINT>(5001 + slot),
                                u"Slot " + std::u16string(1, static_cast<char16_t>(u'0' + slot)),
                                slot == c.current_after});
    EXPECT_EQ(dictionary_items(), expected);
    // With the last slot gone the install notice follows the question. The frame and the result
    // view must both drop their pointers, and a search then answers with a message instead of
    // using a freed dictionary.
    if (expected.empty()) {
        EXPECT_EQ(shown_texts(), (std::vector<std::u16string>{question.text, INSTALL_NOTICE}));
        EXPECT_EQ(frame->dictionary, nullptr);
        EXPECT_EQ(frame->result_view.dictionary, nullptr);
        press_enter();
        EXPECT_EQ(shown_texts().back(), u"No Dictionary Selected");
    } else {
        // The question is the only box: the next dictionary opens without a message.
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_NE(frame->dictionary, nullptr);
    }
}

// The second case tells "lowest used" from "slot 0", since 0 itself is deleted and 1 follows. In
// the third nothing is left to choose, so the saved number stays 2.
INSTANTIATE_TEST_SUITE_P(Slots, DeleteTest,
                         ::testing::Values(DeleteCase{"zero_and_three_from_three", {0, 3}, 3, 0},
                                           DeleteCase{"zero_one_four_from_zero", {0, 1, 4}, 0, 1},
                                           DeleteCase{"the_last_one", {2}, 2, 2}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

TEST_F(DictionaryMenuTest, CancelledDeleteChangesNothing)
{
    register_slot(0, u"Fruit", fruit_path);
    register_slot(1, u"Other", fruit_path);
    ASSERT_EQ(start(), 1);
    // Kept to compare addresses below: after a cancel the frame must still hold this same object.
    Dictionary* open = frame->dictionary.get();
    boxes.answer(IDCANCEL);
    SendMessageW(main_window(), WM_COMMAND, 2009, 0);
    run();
    EXPECT_EQ(shown_texts(), (std::vector<std::u16string>{u"Do you want to delete Fruit?"}));
    EXPECT_EQ(frame->dictionary.get(), open);
    EXPECT_EQ(dictionary_items().size(), 2u);
    Settings settings;
    EXPECT_TRUE(settings.is_slot_used(0));
}

TEST_F(DictionaryMenuTest, DeleteWithNothingRegisteredStillAsksAndRewritesNothing)
{
    change_settings([](Settings& settings) {
        // Zeroed first, so the copied name ends in a NUL and the other fields stay empty. A slot
        // with a name alone does not count as registered.
        DictionarySlot slot{};
        std::u16string name = u"Old name";
        std::copy(name.begin(), name.end(), slot.name);
        settings.set_slot(slot, 1);
        settings.record.current_slot = 1;
    });
    ASSERT_EQ(start(), 1);
    boxes.answer(IDOK);
    SendMessageW(main_window(), WM_COMMAND, 2009, 0);
    run();
    // The first notice comes from the start, the second after the confirmed delete. The question
    // between them still takes the name from the current slot's record.
    EXPECT_EQ(shown_texts(),
              (std::vector<std::u16string>{INSTALL_NOTICE, u"Do you want to delete Old name?", INSTALL_NOTICE}));
    // No used slot can take over, so the saved number is left at 1.
    EXPECT_EQ(current_slot_on_disk(), 1);
}

TEST_F(DictionaryMenuTest, AddOpensTheFileDialogWithTheDictionaryFilter)
{
    register_slot(0, u"Fruit", fruit_path);
    ASSERT_EQ(start(), 1);
    platform_testing::ScriptedOpenFileDialog dialog;
    dialog.choose(u"/some/where/new.dic");
    // The Add dialog that follows the choice, with the path chosen.
    std::u16string added_path;
    // Queued before the command, since the Add dialog is modal and would otherwise wait for a
    // click that nobody makes. The path is copied out while the dialog still exists.
    cancel_when_shown(u"DICTIONARY SETTING", [&added_path](HWND add) {
        added_path = platform_testing::control_text(GetDlgItem(add, IDC_DICTIONARY_PATH));
    });
    SendMessageW(main_window(), WM_COMMAND, 2008, 0);
    run();
    ASSERT_EQ(dialog.shown().size(), 1u);
    const platform_testing::ShownOpenFileDialog& shown = dialog.shown()[0];
    using Filter = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(shown.filters, (std::vector<Filter>{{u"Dictionary File", u"*.dic;*.pdb"}, {u"All File(*.*)", u"*.*"}}));
    EXPECT_EQ(shown.flags, 0x1000u);
    EXPECT_EQ(shown.capacity, 256u);
    EXPECT_EQ(shown.owner, main_window());
    EXPECT_EQ(added_path, u"/some/where/new.dic");

    // Cancelled: no path, and nothing else happens.
    SendMessageW(main_window(), WM_COMMAND, 2008, 0);
    run();
    // Neither the cancelled Add dialog nor the cancelled file dialog may register a slot, so
    // "Fruit" is still alone.
    EXPECT_EQ(dictionary_items().size(), 1u);
}

}  // namespace
