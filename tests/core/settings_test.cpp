/*
 * Exercises how Settings loads, saves and guards the Setting.dat file in the install folder, by
 * comparing raw record bytes on disk and in memory. A typical test writes chosen bytes, constructs
 * a Settings (which loads at once), changes a field, saves, then reads back through the file or a
 * fresh object. A Settings holds its file while it lives, so the inner braces matter: they end one
 * object before the next one opens the same file. Some tests fork a child to compete for the file
 * from another process, and the last fixture repeats failures on a small mounted disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dictionary/dictionary.h"
#include "platform/base/install_folder.h"
#include "settings/settings.h"
#include "support/scoped_install_folder.h"
#include "support/small_filesystem.h"

namespace {

// Gives each test its own install folder, so a Setting.dat left by one test cannot reach another.
// The helpers go to the file directly, not through Settings, and so show what is really on disk.
class SettingsTest : public ::testing::Test {
protected:
    std::string settings_file() const { return folder_.file("Setting.dat"); }
    bool settings_file_exists() const { return ::access(settings_file().c_str(), F_OK) == 0; }
    std::string settings_bytes() const { return TempFolder::read(settings_file()); }
    void write_settings(const std::string& bytes) const { folder_.write("Setting.dat", bytes); }

    ScopedInstallFolder install_;
    // Bound to a part of install_, so it must stay declared after it: members are initialised in
    // declaration order.
    const TempFolder& folder_ = install_.folder();
};

// Returns the object's memory as a string, so one comparison also covers the reserved fields and
// the units behind a name's terminator, which a field-by-field check would miss.
std::string record_bytes(const SettingsRecord& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A record with every field away from its default, so a load shows where it came from.
SettingsRecord sample_record()
{
    SettingsRecord record{};
    // Differs from the default tag of 100; the loads below show that the tag's value is not used
    // to reject a file.
    record.record_tag = 7;
    // sizeof on the literal counts bytes and includes the terminator: 8 units, 16 bytes here. The
    // rest of the field stays zero from the initialisation above.
    std::memcpy(record.index_font_name, u"Courier", sizeof u"Courier");
    std::memcpy(record.result_font_name, u"Serif", sizeof u"Serif");
    std::memcpy(record.quick_font_name, u"Sans", sizeof u"Sans");
    record.index_font_size = 12;
    record.result_font_size = 9;
    record.quick_font_size = 3;
    // Reserved fields get values too, so a load or save that dropped them would fail the byte
    // comparisons.
    record.reserved1 = 0x11111111;
    record.reserved4 = -5;
    std::memcpy(record.slots[2].name, u"EDICT", sizeof u"EDICT");
    std::memcpy(record.slots[2].path, u"/data/edict.dic", sizeof u"/data/edict.dic");
    record.slots[2].index_encoding = ENCODING_JAPANESE;
    record.slots[2].term_encoding = ENCODING_UNICODE;
    record.slots[2].type = DICTIONARY_KDIC;
    // Points at the one slot filled above, so the record is consistent in itself.
    record.current_slot = 2;
    record.nav_icon_enabled = 0;
    record.viewer_support = 1;
    record.quick_paste = 0;
    record.quick_check = 1;
    record.icon_position = 77;
    return record;
}

// The defaults, written out field by field; every other byte is zero,
// including the unused halves of the name fields.
void expect_defaults(const Settings& settings)
{
    SettingsRecord expected{};
    expected.record_tag = 100;
    for (WCHAR* name : {expected.index_font_name, expected.result_font_name, expected.quick_font_name})
        std::memcpy(name, u"Tahoma", sizeof u"Tahoma");
    expected.index_font_size = 16;
    expected.result_font_size = 16;
    expected.quick_font_size = 6;
    expected.nav_icon_enabled = expected.viewer_support = expected.quick_paste = expected.quick_check = 1;
    expected.icon_position = 135;
    // Compares the whole record at once, so a stray nonzero byte anywhere fails, even one in a
    // field not named here.
    EXPECT_EQ(record_bytes(settings.record), record_bytes(expected));
    for (int i = 0; i < SLOT_COUNT; ++i)
        EXPECT_FALSE(settings.is_slot_used(i)) << "slot " << i;
}

TEST_F(SettingsTest, MissingFileIsCreatedEmptyAndGivesDefaultsUntilTheFirstSave)
{
    {
        // Constructing the object is what creates the file; nothing has been saved yet, hence the
        // size of zero below.
        Settings settings;
        expect_defaults(settings);
    }
    ASSERT_TRUE(settings_file_exists());
    EXPECT_EQ(settings_bytes().size(), 0u);
    {
        Settings again;  // an empty file is not a record
        expect_defaults(again);
        EXPECT_TRUE(again.save());
    }
    // The save writes the full record even though no field was changed, so the file grows from 0
    // to 3560 bytes.
    EXPECT_EQ(settings_bytes().size(), 3560u);
    Settings saved;
    expect_defaults(saved);
}

// A file up to one record long supplies the bytes it has, while a longer one is ignored as a
// whole. With 3540 bytes the last 20 bytes of the record are zero; with 4000 the record is all
// defaults, although its first 3560 bytes are a valid record.
TEST_F(SettingsTest, FileSizeDecidesBetweenFileBytesAndDefaults)
{
    std::string full = record_bytes(sample_record());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"1 byte", std::string("\x2a")},
        {"3540 bytes", full.substr(0, 3540)},
        {"3560 bytes", full},
        {"4000 bytes", full + std::string(440, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_settings(c.bytes);
        Settings settings;
        // Only the 4000-byte case takes this branch. The exact 3560 bytes go on below, where the
        // zero padding has length 0.
        if (c.bytes.size() > 3560) {
            expect_defaults(settings);
            continue;
        }
        // The file's bytes fill the start and the rest stays zero: no default.
        std::string expected = c.bytes + std::string(3560 - c.bytes.size(), '\0');
        EXPECT_EQ(record_bytes(settings.record), expected);
        EXPECT_EQ(settings_bytes(), c.bytes) << "load must not write";
    }
}

TEST_F(SettingsTest, ShortFilesLeaveFieldsZeroRatherThanDefault)
{
    write_settings(std::string("\x2a"));
    {
        Settings one_byte;
        // The single byte 0x2a lands in the low byte of the little-endian tag and the others are
        // zero, which gives 42.
        EXPECT_EQ(one_byte.record.record_tag, 42);
        EXPECT_EQ(one_byte.record.index_font_name[0], 0);
        EXPECT_EQ(one_byte.record.index_font_size, 0);
        EXPECT_EQ(one_byte.record.quick_check, 0);
        EXPECT_EQ(one_byte.record.icon_position, 0);
    }
    // Cuts 20 bytes off the end, just behind current_slot. The five fields that follow it are lost
    // and read as zero, although four of them default to 1 and icon_position to 135.
    write_settings(record_bytes(sample_record()).substr(0, 3540));
    Settings up_to_current_slot;
    EXPECT_EQ(up_to_current_slot.record.record_tag, 7);  // any tag loads
    EXPECT_EQ(up_to_current_slot.record.current_slot, 2);
    EXPECT_TRUE(up_to_current_slot.is_slot_used(2));
    EXPECT_EQ(up_to_current_slot.record.nav_icon_enabled, 0);
    EXPECT_EQ(up_to_current_slot.record.viewer_support, 0);
    EXPECT_EQ(up_to_current_slot.record.quick_paste, 0);
    EXPECT_EQ(up_to_current_slot.record.quick_check, 0);
    EXPECT_EQ(up_to_current_slot.record.icon_position, 0);
}

TEST_F(SettingsTest, SaveStoresExactlyOneRecordThatTheNextLoadReads)
{
    {
        Settings settings;
        settings.record.index_font_size = 24;
        // The setter moves 32 units whatever the terminator says, so the literal is padded with
        // zeros; a plain u"Courier" has 8 units and would be read past its end.
        settings.set_quick_font_name(u"Courier\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
        settings.record.current_slot = 3;
        EXPECT_TRUE(settings.save());
    }
    EXPECT_EQ(settings_bytes().size(), 3560u);
    Settings reloaded;
    EXPECT_EQ(reloaded.record.index_font_size, 24);
    EXPECT_EQ(std::u16string(reloaded.record.quick_font_name), u"Courier");
    EXPECT_EQ(reloaded.record.current_slot, 3);
    // Never set here, so it shows that untouched defaults are stored along with the changed
    // fields.
    EXPECT_EQ(reloaded.record.record_tag, 100);
    EXPECT_FALSE(::access(folder_.file("Setting.dat.new").c_str(), F_OK) == 0) << "no sibling left behind";
}

// A longer file used to keep its tail after a save, so every later load
// ignored what had been saved. Now the save leaves exactly the record.
TEST_F(SettingsTest, SaveOverALongerFileReplacesItWithTheRecord)
{
    write_settings(std::string(4000, 'x'));
    {
        Settings settings;
        // The 4000 bytes are too long for a record, so the object starts from defaults and the
        // save below stores those plus the one change.
        expect_defaults(settings);
        settings.record.result_font_size = 20;
        EXPECT_TRUE(settings.save());
    }
    EXPECT_EQ(settings_bytes().size(), 3560u);
    Settings reloaded;
    EXPECT_EQ(reloaded.record.result_font_size, 20);
}

// The sample has nonzero reserved fields and an unusual tag, so equal bytes show that a load and
// save round trip normalises nothing.
TEST_F(SettingsTest, SaveOfAnUnchangedRecordRewritesTheSameBytes)
{
    std::string bytes = record_bytes(sample_record());
    write_settings(bytes);
    {
        Settings settings;
        EXPECT_TRUE(settings.save());
    }
    EXPECT_EQ(settings_bytes(), bytes);
}

// A slot counts as used by the first unit of its path. Clearing zeroes just that unit:
// "/data/edict.dic" becomes an empty string with "data/edict.dic" still behind it, and the name
// and type stay.
TEST_F(SettingsTest, ClearSlotFreesThePathOnlyAndKeepsEverythingElse)
{
    write_settings(record_bytes(sample_record()));
    {
        Settings settings;
        ASSERT_TRUE(settings.is_slot_used(2));
        settings.clear_slot(2);
        EXPECT_FALSE(settings.is_slot_used(2));
        DictionarySlot slot{};
        settings.get_slot(slot, 2);
        EXPECT_EQ(std::u16string(slot.name), u"EDICT");
        EXPECT_EQ(slot.path[0], 0);
        EXPECT_EQ(std::u16string(slot.path + 1), u"data/edict.dic");
        EXPECT_EQ(slot.type, 1);
        EXPECT_TRUE(settings.save());
    }
    Settings reloaded;
    // The freed state survives the save because it lives in the record itself, not in a separate
    // flag of the object.
    EXPECT_FALSE(reloaded.is_slot_used(2));
    EXPECT_EQ(std::u16string(reloaded.record.slots[2].name), u"EDICT");
}

TEST_F(SettingsTest, SlotAndFaceNameCopies)
{
    Settings settings;
    DictionarySlot slot{};
    std::memcpy(slot.name, u"GCIDE", sizeof u"GCIDE");
    std::memcpy(slot.path, u"/usr/share/gcide.dic", sizeof u"/usr/share/gcide.dic");
    slot.index_encoding = ENCODING_UNICODE;
    slot.term_encoding = ENCODING_WESTERN;
    slot.type = DICTIONARY_PDIC;
    settings.set_slot(slot, 4);
    EXPECT_TRUE(settings.is_slot_used(4));
    DictionarySlot out{};
    settings.get_slot(out, 4);
    // Compares the full slot, so the encodings, the type and the units behind both terminators
    // must come back too.
    EXPECT_EQ(std::memcmp(&out, &slot, sizeof slot), 0);

    // Face names move exactly 32 units; the rest of the 64-unit field is kept.
    settings.record.result_font_name[40] = u'z';
    WCHAR name[FACE_NAME_UNITS];
    for (int i = 0; i < FACE_NAME_UNITS; ++i)
        name[i] = i < 5 ? u"Arial"[i] : 0;
    settings.set_result_font_name(name);
    EXPECT_EQ(std::u16string(settings.record.result_font_name), u"Arial");
    EXPECT_EQ(settings.record.result_font_name[40], u'z');
    WCHAR copy[FACE_NAME_UNITS + 1];
    // One unit more than the getter may fill; the marker in it reveals a write past the 32 units
    // the caller has to provide.
    copy[FACE_NAME_UNITS] = u'#';
    settings.get_result_font_name(copy);
    EXPECT_EQ(std::u16string(copy), u"Arial");
    EXPECT_EQ(copy[FACE_NAME_UNITS], u'#') << "wrote past 32 units";
}

// Fills fields to the last unit with no terminator. The getters must give up the last unit of the
// output for one: a 32-unit face yields 31 letters, the slot name 49 and the path 255. Without it,
// building the strings below would run past the arrays.
TEST_F(SettingsTest, StringsFromADamagedFileComeOutTerminated)
{
    SettingsRecord record = sample_record();
    for (WCHAR& c : record.index_font_name)
        c = u'A';
    for (WCHAR& c : record.slots[1].name)
        c = u'N';
    for (WCHAR& c : record.slots[1].path)
        c = u'P';
    write_settings(record_bytes(record));
    Settings settings;
    WCHAR face[FACE_NAME_UNITS];
    settings.get_index_font_name(face);
    EXPECT_EQ(std::u16string(face), std::u16string(31, u'A'));
    DictionarySlot slot{};
    settings.get_slot(slot, 1);
    EXPECT_EQ(std::u16string(slot.name), std::u16string(49, u'N'));
    EXPECT_EQ(std::u16string(slot.path), std::u16string(255, u'P'));
}

TEST_F(SettingsTest, CurrentSlotOutsideTheSlotsCountsAsTheFirst)
{
    // Pairs of stored value and expected index. Slots 0 to 4 exist, so 4 is the last value taken
    // as it is; 5, -1 and the largest int fall back to 0.
    const int values[][2] = {{0, 0}, {4, 4}, {5, 0}, {-1, 0}, {0x7fffffff, 0}, {3, 3}};
    for (const auto& v : values) {
        SettingsRecord record = sample_record();
        record.current_slot = v[0];
        write_settings(record_bytes(record));
        Settings settings;
        EXPECT_EQ(settings.record.current_slot, v[0]) << "the field keeps what the file holds";
        EXPECT_EQ(settings.current_slot_index(), v[1]) << "current_slot " << v[0];
    }
}

// While one Settings holds the file, a later one gets defaults in place of the file's content, and
// its save must fail: otherwise those defaults would overwrite the user's registrations.
TEST_F(SettingsTest, ASecondSettingsSeesDefaultsAndCannotSave)
{
    std::string bytes = record_bytes(sample_record());
    write_settings(bytes);
    // Stays alive to the end of the test, so the file is still held while the children below run.
    Settings first;
    ASSERT_EQ(first.record.icon_position, 77);
    {
        Settings second;
        expect_defaults(second);
        second.record.icon_position = 1;
        EXPECT_FALSE(second.save());
    }
    EXPECT_EQ(settings_bytes(), bytes);

    // Another process of the user is kept out too, whatever runtime folder
    // it finds: one of its own, or none, from a login without one.
    TempFolder runtime;
    TempFolder cache;
    for (bool own_runtime : {true, false}) {
        pid_t child = fork();
        if (child == 0) {
            // The environment is changed in the child only, so the parent and the next round keep
            // theirs.
            if (own_runtime) {
                setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
            } else {
                unsetenv("XDG_RUNTIME_DIR");
                setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
            }
            Settings other;
            // 135 is the default and the file holds 77, so the first half shows that the child did
            // not get the file's content; the second shows that it cannot write either.
            bool refused = other.record.icon_position == 135 && !other.save();
            // _exit skips destructors and exit handlers, so the child does not tear down the
            // fixture or the test program it copied from the parent. The result travels in the
            // exit status, since a failed EXPECT in the child would not reach the parent.
            _exit(refused ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "own runtime folder: " << own_runtime;
        EXPECT_EQ(settings_bytes(), bytes);
    }
}

// The save puts a new file under the name; the object must hold that one.
TEST_F(SettingsTest, TheFileStaysHeldAfterASave)
{
    Settings first;
    first.record.icon_position = 9;
    ASSERT_TRUE(first.save());
    {
        // Opens the file by name and so meets the one the save put there. A hold left on the
        // replaced file would let this object load 9 and save.
        Settings second;
        expect_defaults(second);
        EXPECT_FALSE(second.save());
    }
    TempFolder runtime;
    pid_t child = fork();
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        Settings other;
        _exit(other.record.icon_position == 135 && !other.save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.record.icon_position = 10;  // a second save through the same object
    EXPECT_TRUE(first.save());
    // Would bring back an older value if the object still read from a file that its own saves have
    // replaced.
    first.load();  // reloading reads through the held handle
    EXPECT_EQ(first.record.icon_position, 10);
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileIntact)
{
    std::string bytes = record_bytes(sample_record());
    write_settings(bytes);
    // The sibling cannot be created where a folder stands.
    ASSERT_EQ(::mkdir(folder_.file("Setting.dat.new").c_str(), 0755), 0);
    {
        Settings settings;
        settings.record.icon_position = 1;
        EXPECT_FALSE(settings.save());
    }
    EXPECT_EQ(settings_bytes(), bytes);
    ::rmdir(folder_.file("Setting.dat.new").c_str());
    // Loads the sample's 77, not the 1 that was set before the failed save.
    Settings later;
    EXPECT_EQ(later.record.icon_position, 77);
}

TEST_F(SettingsTest, AMissingFolderGivesDefaultsAndIsNotCreated)
{
    set_install_folder(folder_.file("not-installed"));
    {
        Settings settings;
        expect_defaults(settings);
        EXPECT_FALSE(settings.save());
    }
    // Neither the constructor nor the failed save may create the folder.
    EXPECT_NE(::access(folder_.file("not-installed").c_str(), F_OK), 0);
}

// A file that was not a whole record may be someone's registrations with a
// stray byte: the first save keeps it beside before replacing it. An empty
// file (never saved) and a record are simply replaced.
TEST_F(SettingsTest, TheFirstSaveKeepsAFileThatWasNotARecord)
{
    SettingsRecord registered = sample_record();
    for (int i = 0; i < 4; ++i)
        std::memcpy(registered.slots[i].path, u"/d.dic", sizeof u"/d.dic");
    const std::string full = record_bytes(registered);
    const std::string copy = settings_file() + ".unreadable";
    struct Case {
        const char* what;
        std::string bytes;
        // Whether the first save has to leave a copy beside the file.
        bool kept;
    };
    const Case cases[] = {
        {"one byte more", full + "x", true},
        {"4000 bytes", full + std::string(440, 'x'), true},
        {"3540 bytes", full.substr(0, 3540), true},
        {"1 byte", "\x2a", true},
        {"empty", "", false},
        {"a record", full, false},
    };
    // The copy is removed at the start of each round, so its presence below tells about this case
    // and not the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(copy.c_str());
        write_settings(c.bytes);
        {
            Settings settings;
            settings.record.icon_position = 3;
            ASSERT_TRUE(settings.save());
            // Names the copy this object made, or is empty if it made none.
            EXPECT_EQ(settings.unreadable_copy(), c.kept ? copy : "");
            // By now the file is a record. The copy is compared with the original bytes below, so
            // this save must not replace it with that record.
            ASSERT_TRUE(settings.save()) << "a second save";
        }
        EXPECT_EQ(settings_bytes().size(), 3560u);
        EXPECT_EQ(::access(copy.c_str(), F_OK) == 0, c.kept);
        if (c.kept) {
            EXPECT_EQ(TempFolder::read(copy), c.bytes);
        }
        Settings later;  // a record now: nothing more to keep
        ASSERT_TRUE(later.save());
        EXPECT_EQ(later.unreadable_copy(), "");
    }

    folder_.write("Setting.dat.unreadable", "an older copy");
    write_settings(full + "y");
    {
        Settings settings;
        ASSERT_TRUE(settings.save());
    }
    EXPECT_EQ(TempFolder::read(copy), full + "y") << "the newer file replaces an older copy";
    EXPECT_NE(::access((copy + ".new").c_str(), F_OK), 0);
}

// A Setting.dat that links elsewhere stays a link: the record replaces the
// link's target, built next to it.
TEST_F(SettingsTest, ALinkedFileIsSavedThroughTheLink)
{
    TempFolder elsewhere;
    ASSERT_EQ(::mkdir(folder_.file("kept").c_str(), 0755), 0);
    const std::string absolute = elsewhere.write("real.dat", record_bytes(sample_record()));
    const std::string relative_target = folder_.write("kept/real.dat", record_bytes(sample_record()));
    // Each pair is the text of the link and the file it leads to. The relative one is resolved
    // from the folder the link is in, not from the working directory.
    const std::pair<std::string, std::string> links[] = {{absolute, absolute}, {"kept/real.dat", relative_target}};
    for (const auto& [link, target] : links) {
        SCOPED_TRACE(link);
        ::unlink(settings_file().c_str());
        ASSERT_EQ(::symlink(link.c_str(), settings_file().c_str()), 0);
        {
            Settings settings;
            ASSERT_EQ(settings.record.icon_position, 77);
            settings.record.icon_position = 5;
            ASSERT_TRUE(settings.save());
            Settings second;  // the new target is held as the old one was
            EXPECT_FALSE(second.save());
        }
        // readlink adds no terminator, so the buffer starts zeroed and its last byte is held back.
        char named[4096] = {};
        // readlink fails with -1 on a regular file, so a positive length proves that the save did
        // not replace the link.
        ASSERT_GT(::readlink(settings_file().c_str(), named, sizeof named - 1), 0) << "still a link";
        EXPECT_EQ(std::string(named), link);
        SettingsRecord expected = sample_record();
        expected.icon_position = 5;
        EXPECT_EQ(TempFolder::read(target), record_bytes(expected));
        // Checks both places a sibling could be left: next to the target and next to the link.
        EXPECT_NE(::access((target + ".new").c_str(), F_OK), 0);
        EXPECT_NE(::access(folder_.file("Setting.dat.new").c_str(), F_OK), 0);
    }
}

// kelmo-dict or another window holds the file for the moment of one
// operation; a Settings made meanwhile waits for it instead of taking the
// defaults.
TEST_F(SettingsTest, AFileHeldForAMomentIsWaitedFor)
{
    write_settings(record_bytes(sample_record()));
    // Tells the parent when the child has the file; without it the parent might open the file
    // first and the wait would go untested.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    pid_t child = fork();
    if (child == 0) {
        Settings holder;
        (void)!::write(held[1], "h", 1);
        ::usleep(300 * 1000);
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has constructed its Settings. The child then keeps the file for
    // another 300 ms, and its exit releases it.
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    {
        Settings settings;
        // 77 comes from the file; giving up too early would show the default of 135.
        EXPECT_EQ(settings.record.icon_position, 77);
        EXPECT_TRUE(settings.save());
    }
    waitpid(child, nullptr, 0);
    ::close(held[0]);
    ::close(held[1]);
}

// Read-only access neither creates a missing file nor needs write permission on an existing one,
// and save reports false in both cases.
TEST_F(SettingsTest, AReadOnlyObjectReadsButNeverWrites)
{
    {
        Settings reader(SettingsAccess::read_only);
        expect_defaults(reader);
        EXPECT_FALSE(reader.save());
    }
    EXPECT_FALSE(settings_file_exists()) << "a missing file is not created";

    const std::string bytes = record_bytes(sample_record());
    write_settings(bytes);
    // Takes write permission from everyone, so for a user other than root an open for writing
    // would be refused.
    ASSERT_EQ(::chmod(settings_file().c_str(), 0444), 0);
    {
        Settings reader(SettingsAccess::read_only);
        EXPECT_EQ(reader.record.icon_position, 77);
        reader.record.icon_position = 1;
        EXPECT_FALSE(reader.save());
    }
    EXPECT_EQ(settings_bytes(), bytes);
}

// Puts the install folder on a small file system of its own, so a test can fill it or make it
// read-only. Mounting needs root; without it SetUp skips and the test body does not run.
class SettingsOnASmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.mounted())
            GTEST_SKIP() << "needs root to mount a small file system";
        set_install_folder(disk.path());
        disk_file = disk.path() + "/Setting.dat";
        std::string bytes = record_bytes(sample_record());
        FILE* out = std::fopen(disk_file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    // Runs after a skipped SetUp too; the folder was not changed then, so restoring it has no
    // effect.
    void TearDown() override { set_install_folder(saved); }

    // Initialised when the fixture is constructed, before SetUp redirects the install folder, so
    // it holds the earlier value.
    std::string saved = install_folder();
    SmallFilesystem disk{64};
    std::string disk_file;
};

TEST_F(SettingsOnASmallDisk, ASaveThatDoesNotFitLeavesTheOldFile)
{
    // Comes after SetUp has stored the sample, so the old file is complete and only the new one
    // lacks room.
    disk.fill();
    {
        Settings settings;
        ASSERT_EQ(settings.record.icon_position, 77);
        settings.record.icon_position = 1;
        EXPECT_FALSE(settings.save());
    }
    EXPECT_EQ(TempFolder::read(disk_file), record_bytes(sample_record()));
    // A partly written sibling has to be removed, or it would go on taking space on a disk that
    // has none.
    EXPECT_NE(::access((disk_file + ".new").c_str(), F_OK), 0) << "no sibling left on the full disk";
}

TEST_F(SettingsOnASmallDisk, AReadOnlyFileSystemIsStillRead)
{
    ASSERT_TRUE(disk.make_read_only());
    // A read-only mount refuses write access even to root, so this object falls back to defaults
    // although a valid record is there.
    Settings writer;  // the program's open: read-write, refused
    expect_defaults(writer);
    // Constructed while writer is still alive: an object whose open was refused does not keep a
    // reader from the file.
    Settings reader(SettingsAccess::read_only);
    EXPECT_EQ(reader.record.icon_position, 77);
}

}  // namespace
