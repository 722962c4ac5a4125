/*
 * Checks how dictionary slots are filled, freed and searched. A slot counts as used through its
 * path, so the tests store slots with a path, call the rule, then look at the record. Freeing may
 * also move the current slot.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "settings/slot_rules.h"
#include "support/scoped_install_folder.h"

namespace {

// Slots not listed keep what they hold, so repeated calls add up.
void use_slots(Settings& settings, std::initializer_list<int> used)
{
    for (int i : used)
        settings.set_slot(make_slot(u"name", u"/dict.dic", 0, 1, 0), i);
}

TEST(SlotRules, FreeingTheCurrentSlotMakesTheLowestUsedOneCurrent)
{
    ScopedInstallFolder install;
    struct Case {
        const char* what;
        std::initializer_list<int> used;
        int current;
        int freed;
        int current_after;
    };
    const Case cases[] = {
        {"0 and 3 used, 3 current", {0, 3}, 3, 3, 0},          {"0, 1 and 4 used, 0 current", {0, 1, 4}, 0, 0, 1},
        {"the last one: it stays current", {2}, 2, 2, 2},      {"another slot: the current one stays", {0, 2}, 2, 0, 2},
        {"current out of range counts as 0", {0, 1}, 7, 0, 1}, {"current out of range, none left", {0}, -3, 0, 0},
    };
    // With 0 and 1 used and current 7, the 7 counts as 0; freeing slot 0 therefore frees the
    // current one, and 1 takes over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        use_slots(settings, c.used);
        settings.record.current_slot = c.current;
        free_slot(settings, c.freed);
        EXPECT_FALSE(settings.is_slot_used(c.freed));
        EXPECT_EQ(std::u16string(settings.record.slots[c.freed].name), u"name") << "only the path is cleared";
        EXPECT_EQ(settings.record.current_slot, c.current_after);
    }
}

TEST(SlotRules, FirstFreeSlot)
{
    ScopedInstallFolder install;
    Settings settings;
    EXPECT_EQ(first_free_slot(settings), 0);
    use_slots(settings, {0, 1, 3});
    EXPECT_EQ(first_free_slot(settings), 2);
    // Slots 0 to 4 are now all taken, and -1 reports that.
    use_slots(settings, {2, 4});
    EXPECT_EQ(first_free_slot(settings), -1);
}

TEST(SlotRules, MakeSlotCutsNameAndPathAndZeroesTheRest)
{
    std::u16string name(60, u'n');
    std::u16string path = u"/" + std::u16string(299, u'p');
    DictionarySlot slot = make_slot(name.c_str(), path.c_str(), 2, 0, 1);
    // The copy is read up to its first zero, so a terminator must follow the 49 units kept.
    EXPECT_EQ(std::u16string(slot.name), name.substr(0, 49));
    EXPECT_EQ(std::u16string(slot.path), path.substr(0, 255));
    EXPECT_EQ(slot.index_encoding, 2);
    EXPECT_EQ(slot.term_encoding, 0);
    EXPECT_EQ(slot.type, 1);

    DictionarySlot short_one = make_slot(u"EDICT", u"/e.dic", 1, 1, 0);
    // "EDICT" fills units 0 to 4 and its terminator unit 5, so the padding starts at 6.
    for (int i = 6; i < SLOT_NAME_UNITS; ++i)
        EXPECT_EQ(short_one.name[i], 0) << i;
    for (int i = 7; i < SLOT_PATH_UNITS; ++i)
        EXPECT_EQ(short_one.path[i], 0) << i;
}

}  // namespace
