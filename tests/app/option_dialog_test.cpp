// The Option dialog opened through TOOL > OPTION and worked with clicks and
// typing: the greying that follows the icon's box, the position read as an
// unsigned number, and the five option fields as the only bytes OK changes.
#include <QTest>
#include <filesystem>

#include "dialog_driver.h"
#include "program_fixture.h"
#include "settings_bytes.h"

#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "support/temp_folder.h"

namespace {

using platform_testing::control_text;
using platform_testing::is_checked;
using platform_testing::is_enabled;

// Opens the Option dialog through its menu, works it with clicks and typing, and checks what it
// shows and what OK or Cancel leaves in the settings file. Apart from the test of the defaults,
// the tests write a record of their own, built as bytes and patched at field offsets. The callback
// given to open_options then acts on the open dialog and has to close it. Several tests write the
// record after start(), so they rely on the dialog reading the file each time it opens.
constexpr char16_t TITLE[] = u"OPTION SETTING";
// What is greyed while the icon's box is clear. The icon's own box, OK and Cancel are not in the
// list because they must stay usable in that state.
constexpr int DEPENDENTS[] = {IDC_VIEWER_SUPPORT, IDC_QUICK_PASTE, IDC_NAVIGATION_GROUP, IDC_QUICK_CHECK,
                              IDC_ICON_POSITION};

class OptionDialogTest : public ProgramTest {
protected:
    bool open_options(const std::function<void(HWND)>& steps)
    {
        return run_dialog_from_menu(QStringLiteral("TOOL"), QStringLiteral("OPTION"), TITLE, steps);
    }
};

// A record whose options differ from the defaults and from each other.
std::string option_record()
{
    std::string bytes = distinctive_record();
    // On and off alternate over the four boxes, so a field read from its neighbour's place would
    // show up, and 77 cannot be mistaken for the default position of 135.
    put_i32(bytes, offsetof(SettingsRecord, nav_icon_enabled), 1);
    put_i32(bytes, offsetof(SettingsRecord, viewer_support), 0);
    put_i32(bytes, offsetof(SettingsRecord, quick_paste), 1);
    put_i32(bytes, offsetof(SettingsRecord, quick_check), 0);
    put_i32(bytes, offsetof(SettingsRecord, icon_position), 77);
    return bytes;
}

TEST_F(OptionDialogTest, OpensOverTheWorkAreaWithTheDefaultsAndTheNavigationBarsOk)
{
    ASSERT_EQ(start(), 1);
    // Set from inside the callback, since expectations in a callback that never ran would pass
    // unnoticed.
    bool seen = false;
    ASSERT_TRUE(open_options([&](HWND dialog) {
        seen = true;
        RECT area{};
        GetWindowRect(dialog, &area);
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 26);
        EXPECT_EQ(area.right, 240);
        EXPECT_EQ(area.bottom, 320);
        EXPECT_EQ(platform_testing::navigation_bar_title(), TITLE);
        for (int box : {IDC_NAV_ICON, IDC_VIEWER_SUPPORT, IDC_QUICK_PASTE, IDC_QUICK_CHECK})
            EXPECT_TRUE(is_checked(GetDlgItem(dialog, box))) << box;
        EXPECT_EQ(control_text(GetDlgItem(dialog, IDC_ICON_POSITION)), u"135");
        for (int control : DEPENDENTS)
            EXPECT_TRUE(is_enabled(GetDlgItem(dialog, control))) << control;
        ASSERT_NE(done_button(), nullptr);
        click_control(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(done_button(), nullptr);
}

struct EnablingCase {
    const char* name;
    std::int32_t stored_icon;
    // An odd number of clicks turns the stored state round and an even number restores it: stored
    // 0 with one click leaves the dependent controls enabled.
    int clicks_on_icon_box;
    bool enabled;
};

TEST_F(OptionDialogTest, TheIconsBoxGreysTheRestWithoutTouchingTheirStates)
{
    const EnablingCase cases[] = {
        {"icon on", 1, 0, true},   {"icon on, cleared", 1, 1, false}, {"cleared and checked again", 1, 2, true},
        {"icon off", 0, 0, false}, {"icon off, checked", 0, 1, true},
    };
    ASSERT_EQ(start(), 1);
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = option_record();
        put_i32(bytes, offsetof(SettingsRecord, nav_icon_enabled), c.stored_icon);
        write_record(bytes);
        ASSERT_TRUE(open_options([&](HWND dialog) {
            for (int i = 0; i < c.clicks_on_icon_box; ++i)
                click_control(dialog, IDC_NAV_ICON);
            for (int control : DEPENDENTS)
                EXPECT_EQ(is_enabled(GetDlgItem(dialog, control)), c.enabled) << control;
            EXPECT_TRUE(is_enabled(GetDlgItem(dialog, IDC_NAV_ICON)));
            EXPECT_TRUE(is_enabled(GetDlgItem(dialog, IDOK)));
            EXPECT_TRUE(is_enabled(GetDlgItem(dialog, IDCANCEL)));
            // States and text as the record gave them.
            EXPECT_FALSE(is_checked(GetDlgItem(dialog, IDC_VIEWER_SUPPORT)));
            EXPECT_TRUE(is_checked(GetDlgItem(dialog, IDC_QUICK_PASTE)));
            EXPECT_FALSE(is_checked(GetDlgItem(dialog, IDC_QUICK_CHECK)));
            EXPECT_EQ(control_text(GetDlgItem(dialog, IDC_ICON_POSITION)), u"77");
            click_control(dialog, IDCANCEL);
        }));
    }
}

// OK must start from the file as it is at that moment and change only the option fields. The font
// size and the slot byte written while the dialog was open have to survive, so saving the record
// that was read on opening would fail here.
TEST_F(OptionDialogTest, OkStoresTheFiveOptionsAndKeepsEveryOtherByteOfTheFileAsItIsThen)
{
    write_record(option_record());
    ASSERT_EQ(start(), 1);
    std::string expected;
    ASSERT_TRUE(open_options([&](HWND dialog) {
        click_control(dialog, IDC_VIEWER_SUPPORT);  // on
        retype(dialog, IDC_ICON_POSITION, QStringLiteral("200"));
        click_control(dialog, IDC_NAV_ICON);  // off: the rest greys, and is saved as it stands
        // Another program changes a font and a slot while the dialog is open.
        expected = record_on_disk();
        put_i32(expected, offsetof(SettingsRecord, index_font_size), 23);
        expected[SLOT_OFFSET + 5] = 'x';
        write_record(expected);
        click_control(dialog, IDOK);
    }));
    // These values are the stored record plus the clicks: the icon goes from 1 to 0, viewer
    // support from 0 to 1, and the next two stay. Viewer support and the position are saved as 1
    // and 200 although their controls are grey by the time of OK.
    put_i32(expected, offsetof(SettingsRecord, nav_icon_enabled), 0);
    put_i32(expected, offsetof(SettingsRecord, viewer_support), 1);
    put_i32(expected, offsetof(SettingsRecord, quick_paste), 1);
    put_i32(expected, offsetof(SettingsRecord, quick_check), 0);
    put_i32(expected, offsetof(SettingsRecord, icon_position), 200);
    EXPECT_TRUE(same_record(record_on_disk(), expected));
    // apply_settings ran: the snapshot follows the file.
    EXPECT_EQ(frame->nav_icon_enabled, 0);
    EXPECT_EQ(frame->viewer_support, 1);
    EXPECT_EQ(frame->icon_position, 200);
}

struct PositionCase {
    const char* typed;
    std::int32_t stored;
};

// The whole text has to be a number that fits in 32 unsigned bits, with a leading blank allowed;
// otherwise 0 is stored. 4294967295 is the largest that fits and goes into the signed field as -1,
// while 4294967296 is one too many and gives 0.
TEST_F(OptionDialogTest, ThePositionIsReadAsAnUnsignedNumberOrZero)
{
    const PositionCase cases[] = {
        {"200", 200}, {"", 0}, {"-5", 0}, {"12ab", 0}, {"4294967296", 0}, {" 7", 7}, {"4294967295", -1},
    };
    ASSERT_EQ(start(), 1);
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts the position back to 77, which no row expects, so a value left from the round
        // before cannot pass for a saved one.
        write_record(option_record());
        ASSERT_TRUE(open_options([&](HWND dialog) {
            retype(dialog, IDC_ICON_POSITION, QString::fromLatin1(c.typed));
            // The navigation bar's "ok" is OK.
            ASSERT_NE(done_button(), nullptr);
            QTest::mouseClick(done_button(), Qt::LeftButton);
        }));
        Settings settings;
        EXPECT_EQ(settings.record.icon_position, c.stored);
    }
}

TEST_F(OptionDialogTest, CancelStoresNothingAfterChanges)
{
    const std::string bytes = option_record();
    write_record(bytes);
    ASSERT_EQ(start(), 1);
    ASSERT_TRUE(open_options([&](HWND dialog) {
        // The first click greys the quick check and the position, and the second enables them
        // again so that they can be worked. The icon's box thus ends as it began, but the other
        // two differ from the file when Cancel is pressed.
        click_control(dialog, IDC_NAV_ICON);
        click_control(dialog, IDC_NAV_ICON);
        click_control(dialog, IDC_QUICK_CHECK);
        retype(dialog, IDC_ICON_POSITION, QStringLiteral("9"));
        click_control(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(same_record(record_on_disk(), bytes));
    EXPECT_EQ(frame->icon_position, 77);
}

TEST_F(OptionDialogTest, AFailedSaveLeavesTheOldFileAndTheDialogCloses)
{
    const std::string bytes = option_record();
    write_record(bytes);
    ASSERT_EQ(start(), 1);
    // The new record cannot be built beside the old one.
    std::filesystem::create_directory(folder.folder().file("Setting.dat.new"));
    ASSERT_TRUE(open_options([&](HWND dialog) {
        // A change is made first, so that the unchanged file afterwards shows that the save failed
        // and not that there was nothing to save.
        click_control(dialog, IDC_NAV_ICON);
        click_control(dialog, IDOK);
    }));
    EXPECT_TRUE(same_record(record_on_disk(), bytes));
    EXPECT_TRUE(boxes.shown().size() <= 1u);  // at most the start-up's dictionary message
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    bool icon_checked;
    std::u16string position;
};

TEST_F(OptionDialogTest, ADamagedRecordShowsWhatItHoldsOrTheDefaults)
{
    std::string short_record = option_record().substr(0, offsetof(SettingsRecord, nav_icon_enabled));
    std::string odd = option_record();
    put_i32(odd, offsetof(SettingsRecord, nav_icon_enabled), 7);
    put_i32(odd, offsetof(SettingsRecord, icon_position), -1);
    put_i32(odd, offsetof(SettingsRecord, current_slot), 99);
    // Options that lie beyond the end of a short record read as 0, so the first two rows show a
    // clear box and "0". A record that is too long is not used at all: it holds 77, yet the
    // default 135 appears. In the last row 7 is not 1 and leaves the box clear, and -1 is shown as
    // the unsigned 4294967295.
    const DamagedCase cases[] = {
        {"one byte", std::string(1, 'x'), false, u"0"},
        {"cut before the options", short_record, false, u"0"},
        {"too long", option_record() + std::string(440, 'y'), true, u"135"},
        {"values out of range", odd, false, u"4294967295"},
    };
    ASSERT_EQ(start(), 1);
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_record(c.bytes);
        ASSERT_TRUE(open_options([&](HWND dialog) {
            EXPECT_EQ(is_checked(GetDlgItem(dialog, IDC_NAV_ICON)), c.icon_checked);
            EXPECT_EQ(control_text(GetDlgItem(dialog, IDC_ICON_POSITION)), c.position);
            click_control(dialog, IDCANCEL);
        }));
        // Showing a damaged record and cancelling must not repair it on disk.
        EXPECT_TRUE(same_record(record_on_disk(), c.bytes));
    }
}

// A 2 where the program keeps 0 or 1: each box shows what the program does
// with it. The icon, viewer support and quick paste count only 1 (the icon's
// box clear, and what depends on it grey); the quick check counts any
// nonzero value, so its box is checked. OK stores what was shown.
TEST_F(OptionDialogTest, AValueOfTwoIsShownAsTheProgramActsOnItAndEnabledToMatch)
{
    std::string twos = option_record();
    for (std::size_t field : {offsetof(SettingsRecord, nav_icon_enabled), offsetof(SettingsRecord, viewer_support),
                              offsetof(SettingsRecord, quick_paste), offsetof(SettingsRecord, quick_check)})
        put_i32(twos, field, 2);
    write_record(twos);
    ASSERT_EQ(start(), 1);
    // Cancel has to come first: OK rewrites the file, after which the boxes would no longer be
    // shown from a 2.
    for (int answer : {IDCANCEL, IDOK}) {
        ASSERT_TRUE(open_options([&](HWND dialog) {
            EXPECT_FALSE(is_checked(GetDlgItem(dialog, IDC_NAV_ICON)));
            EXPECT_FALSE(is_checked(GetDlgItem(dialog, IDC_VIEWER_SUPPORT)));
            EXPECT_FALSE(is_checked(GetDlgItem(dialog, IDC_QUICK_PASTE)));
            EXPECT_TRUE(is_checked(GetDlgItem(dialog, IDC_QUICK_CHECK)));
            for (int control : DEPENDENTS)
                EXPECT_FALSE(is_enabled(GetDlgItem(dialog, control))) << control;
            click_control(dialog, answer);
        }));
        if (answer == IDCANCEL) {
            EXPECT_TRUE(same_record(record_on_disk(), twos));
        }
    }
    std::string shown = twos;
    // OK writes the shown states as plain 0 and 1, so saving without a single click turns the 2
    // into 0 for three fields and into 1 for the quick check.
    put_i32(shown, offsetof(SettingsRecord, nav_icon_enabled), 0);
    put_i32(shown, offsetof(SettingsRecord, viewer_support), 0);
    put_i32(shown, offsetof(SettingsRecord, quick_paste), 0);
    put_i32(shown, offsetof(SettingsRecord, quick_check), 1);
    EXPECT_TRUE(same_record(record_on_disk(), shown));
}

}  // namespace
