// kelmo-dict register, select, unregister, list: what they leave in
// Setting.dat, what they print, and how they refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// Runs the registry commands on a private data folder and compares the bytes of Setting.dat, the
// printed text and the exit status with what is expected. The fixture builds a PDIC and a KDIC
// dictionary; its members depend on `folder`, which therefore comes first. A test usually sets up
// slots with prepare(), calls the tool through run(), which adds the data folder, and reads the
// result back with record(). prepare() works through the install folder, which the whole process
// shares, so it puts the former one back. A Settings object holds the file while it lives, so it
// must be gone before the tool is expected to succeed.
class RegistryTest : public ::testing::Test {
protected:
    TempFolder folder;
    // A data folder that does not exist yet: the tool creates it.
    std::string data_dir = folder.file("share/kelmo");
    // register opens what it registers, so these are real dictionaries.
    std::string edict = built("edict.dic", "pdic4");
    std::string palm = built("Words.PDB", "kdic");

    // The word list is named after the dictionary, so the two calls made by the fixture do not
    // share a file.
    std::string built(const std::string& name, const std::string& format)
    {
        const std::string words = folder.write(name + ".tsv", "apple\tfruit\n");
        const std::string path = folder.file(name);
        EXPECT_EQ(run_tool({"build", "--format", format, words, path}).status, 0);
        return path;
    }

    // The option goes at the end, after even incomplete commands such as a bare "select", so no
    // test can touch the real settings of the user.
    ToolRun run(std::vector<std::string> arguments)
    {
        arguments.push_back("--data-dir");
        arguments.push_back(data_dir);
        return run_tool(arguments);
    }

    // Copies the file straight into the struct, so the file must be exactly as long as the record.
    // If it is missing or short, the check fails, and the smaller size keeps the copy within the
    // bytes read; the rest stays zero.
    SettingsRecord record() const
    {
        SettingsRecord out{};
        const std::string bytes = TempFolder::read(data_dir + "/Setting.dat");
        EXPECT_EQ(bytes.size(), sizeof out);
        std::memcpy(&out, bytes.data(), std::min(bytes.size(), sizeof out));
        return out;
    }

    // Saves slots `used` (named "d0" to "d4") and the current slot, as the
    // program would have.
    void prepare(std::initializer_list<int> used, int current)
    {
        // Kept so that it can be restored below; the change would otherwise last into whatever
        // runs next in this process.
        const std::string saved = install_folder();
        set_install_folder(data_dir);
        ASSERT_TRUE(create_install_folder());
        {
            // Lives only in this inner block. The file is released at its end, before a test
            // starts the tool on it.
            Settings settings;
            for (int i : used) {
                const std::u16string name = u"d" + std::u16string(1, static_cast<char16_t>(u'0' + i));
                // Sizes are in bytes and include the closing zero: "d0" is (2 + 1) * 2 = 6 bytes.
                std::memcpy(settings.record.slots[i].name, name.c_str(), (name.size() + 1) * 2);
                // A path that is not empty is what makes a slot used. No file of this name is
                // needed, since it is only stored here.
                std::memcpy(settings.record.slots[i].path, u"/x.dic", sizeof u"/x.dic");
            }
            settings.record.current_slot = current;
            ASSERT_TRUE(settings.save());
        }
        set_install_folder(saved);
    }
};

TEST_F(RegistryTest, RegisterFillsTheFirstFreeSlotAsTheAddDialogDoes)
{
    // Slots 2 and 4 are free, so the two registrations must land there in that order and the third
    // finds no room. The current slot is 4, itself free at first, which shows that filling slot 2
    // does not move it.
    prepare({0, 1, 3}, 4);
    const ToolRun first = run({"register", "EDICT", edict});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // Longer than a slot keeps: 49 of the 60 letters are stored, and the registration still
    // succeeds.
    const std::string long_name(60, 'n');
    // Only the term encoding is given. It is stored as 2, while the index encoding is still
    // guessed and stored as 0.
    EXPECT_EQ(run({"register", long_name, palm, "--term-encoding", "unicode"}).status, 0);

    SettingsRecord r = record();
    EXPECT_EQ(r.current_slot, 4) << "registering never changes the current slot";
    EXPECT_EQ(std::u16string(r.slots[2].name), u"EDICT");
    EXPECT_EQ(std::u16string(r.slots[2].path), utf8_to_utf16(edict));
    // Without options the encodings are guessed from the bytes: ASCII is Western.
    EXPECT_EQ(r.slots[2].index_encoding, 0);
    EXPECT_EQ(r.slots[2].term_encoding, 0);
    EXPECT_EQ(r.slots[2].type, 0);
    EXPECT_EQ(std::u16string(r.slots[4].name), std::u16string(49, u'n'));
    EXPECT_EQ(r.slots[4].index_encoding, 0);
    EXPECT_EQ(r.slots[4].term_encoding, 2);
    EXPECT_EQ(r.slots[4].type, 1) << ".pdb files are KDIC";

    const ToolRun full = run({"register", "more", edict});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "kelmo-dict: There is no space. Please delete first.\n");
}

TEST_F(RegistryTest, RegisterStoresTheAbsolutePath)
{
    // The folder has to exist, because the system resolves "sub/.." by going through it.
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0755), 0);
    // With a null buffer, getcwd allocates the result itself, which is why it is freed below.
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    // The file is a PDIC dictionary, so calling it kdic passes only with --no-check. The type is
    // then stored as given.
    const ToolRun relative = run({"register", "E", "sub/../edict.dic", "--type", "kdic", "--no-check"});
    ASSERT_EQ(::chdir(saved), 0);
    std::free(saved);
    EXPECT_EQ(relative.status, 0) << relative.err;
    // The stored path is absolute and has no "sub/.." left in it.
    EXPECT_EQ(std::u16string(record().slots[0].path), utf8_to_utf16(edict));
    EXPECT_EQ(record().slots[0].type, 1);
}

TEST_F(RegistryTest, RegisterOpensTheFileAsTheTypeAndEncodingsGiven)
{
    // Saves settings without any used slot, so that there is a file whose bytes can be compared
    // after the refusals.
    prepare({}, 0);
    const std::string before = TempFolder::read(data_dir + "/Setting.dat");
    const std::string notes = folder.write("notes.txt", "just some text\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The first case gives no type, so the message names both kinds. The other two name a type,
    // and the message names just that one.
    const Case cases[] = {
        {{"register", "N", notes}, notes + ": not a PDIC or KDIC dictionary"},
        {{"register", "E", edict, "--type", "kdic"}, edict + ": not a KDIC dictionary"},
        {{"register", "P", palm, "--type", "pdic"}, palm + ": not a PDIC dictionary"},
    };
    for (const Case& c : cases) {
        const ToolRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("not registered"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(TempFolder::read(data_dir + "/Setting.dat"), before);

    // The file refused above is accepted once the check is off. It gets slot 0, so the refused
    // attempts used up none.
    const ToolRun unchecked = run({"register", "N", notes, "--no-check"});
    EXPECT_EQ(unchecked.status, 0) << unchecked.err;
    EXPECT_EQ(std::u16string(record().slots[0].path), utf8_to_utf16(notes));
}

TEST_F(RegistryTest, UnregisterFreesTheSlotAndMovesTheCurrentOneLikeDelete)
{
    // The slot to be freed is also the current one, so the current slot has to move to 0, the only
    // one still used.
    prepare({0, 3}, 3);
    EXPECT_EQ(run({"unregister", "3"}).status, 0);
    SettingsRecord r = record();
    EXPECT_EQ(r.current_slot, 0);
    // An empty path marks a free slot; the name left in it does not count.
    EXPECT_EQ(r.slots[3].path[0], 0);
    EXPECT_EQ(std::u16string(r.slots[3].name), u"d3") << "only the path is cleared";

    EXPECT_EQ(run({"unregister", "0"}).status, 0);
    EXPECT_EQ(record().current_slot, 0) << "the last one freed stays current";
    const ToolRun again = run({"unregister", "0"});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.err, "kelmo-dict: slot 0 is free\n");
}

TEST_F(RegistryTest, SelectMakesAUsedSlotCurrent)
{
    prepare({1, 2}, 1);
    EXPECT_EQ(run({"select", "2"}).status, 0);
    EXPECT_EQ(record().current_slot, 2);
    // Slot 4 is a valid number but holds nothing, and the refusal must leave 2 as the current
    // slot.
    const ToolRun free_slot = run({"select", "4"});
    EXPECT_EQ(free_slot.status, 2);
    EXPECT_EQ(free_slot.err, "kelmo-dict: slot 4 is free\n");
    EXPECT_EQ(record().current_slot, 2);
}

TEST_F(RegistryTest, ListShowsEverySlotAndMarksTheCurrentOne)
{
    // The plain list separates its fields with tabs, so a tab inside the name is shown as a space;
    // otherwise the line would have one field too many.
    ASSERT_EQ(run({"register", "Tab\there", edict, "--index-encoding", "japanese"}).status, 0);
    ASSERT_EQ(run({"register", "Palm", palm}).status, 0);
    ASSERT_EQ(run({"select", "1"}).status, 0);
    const ToolRun list = run({"list"});
    EXPECT_EQ(list.status, 0);
    // Encodings not given are guessed from the files' ASCII bytes: Western.
    EXPECT_EQ(list.out, "0\t-\tused\tTab here\t" + edict + "\tjapanese\twestern\tpdic\n" + "1\t*\tused\tPalm\t" + palm +
                            "\twestern\twestern\tkdic\n" + "2\t-\tfree\n3\t-\tfree\n4\t-\tfree\n");

    // JSON Lines keep the name as it is, tab and all.
    const ToolRun json = run({"list", "--json"});
    EXPECT_EQ(json.status, 0);
    // Slots 2 to 4 end alike. Their fields are present with null, so each line has the same keys
    // whether the slot is used or not.
    const std::string free_fields = ",\"used\":false,\"name\":null,\"path\":null,\"index_encoding\":null,"
                                    "\"term_encoding\":null,\"type\":null}\n";
    EXPECT_EQ(json.out, "{\"slot\":0,\"current\":false,\"used\":true,\"name\":\"Tab\\there\",\"path\":\"" + edict +
                            "\",\"index_encoding\":\"japanese\",\"term_encoding\":\"western\",\"type\":\"pdic\"}\n"
                            "{\"slot\":1,\"current\":true,\"used\":true,\"name\":\"Palm\",\"path\":\"" +
                            palm +
                            "\",\"index_encoding\":\"western\",\"term_encoding\":\"western\",\"type\":\"kdic\"}\n" +
                            "{\"slot\":2,\"current\":false" + free_fields + "{\"slot\":3,\"current\":false" +
                            free_fields + "{\"slot\":4,\"current\":false" + free_fields);
}

TEST_F(RegistryTest, UsageErrorsExitWithTwoAndChangeNothing)
{
    prepare({0}, 0);
    const std::string before = TempFolder::read(data_dir + "/Setting.dat");
    // A real file whose absolute path needs more than 255 units: a cut path
    // would name another file.
    const std::string deep = folder.file(std::string(120, 'a'));
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((deep + "/" + std::string(120, 'b')).c_str(), 0755), 0);
    const std::string long_path = folder.write(std::string(120, 'a') + "/" + std::string(120, 'b') + "/e.dic", "x");
    ASSERT_GT(long_path.size(), 255u);
    // Slot numbers must be plain digits from 0 to 4: 5 and -1 are outside, and "01" is refused
    // although its value would fit.
    const std::vector<std::vector<std::string>> cases = {
        {"register", "only-a-name"},
        {"register", "E", folder.file("missing.dic")},
        {"register", "E", folder.path()},
        {"register", "E", edict, "--type", "zip"},
        {"register", "E", edict, "--index-encoding", "klingon"},
        {"register", "E", long_path},
        {"select", "5"},
        {"select", "-1"},
        {"select", "01"},
        {"select"},
        {"unregister", "x"},
        {"list", "extra"},
        {"list", "--bogus"},
    };
    for (const auto& arguments : cases) {
        // A bare "select" has no second argument to show.
        SCOPED_TRACE(arguments.size() > 1 ? arguments[0] + " " + arguments[1] : arguments[0]);
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2);
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the program's name.
        EXPECT_EQ(result.err.rfind("kelmo-dict: ", 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Compared once after all the cases, so a change made by any of them would show.
    EXPECT_EQ(TempFolder::read(data_dir + "/Setting.dat"), before);
}

TEST_F(RegistryTest, AHeldSettingsFileIsReportedNotOverwritten)
{
    prepare({0}, 0);
    const std::string before = TempFolder::read(data_dir + "/Setting.dat");
    const std::string saved = install_folder();
    // `held` must open the same Setting.dat that the tool gets through --data-dir, or the two
    // would not meet.
    set_install_folder(data_dir);
    {
        Settings held;  // as the program holds it during an operation
        const ToolRun blocked = run({"register", "E", edict});
        EXPECT_EQ(blocked.status, 2);
        EXPECT_NE(blocked.err.find("in use by another program"), std::string::npos) << blocked.err;
    }
    set_install_folder(saved);
    // Read after `held` is gone, so neither the blocked command nor the release of the file
    // changed its content.
    EXPECT_EQ(TempFolder::read(data_dir + "/Setting.dat"), before);
}

}  // namespace
