// The Font dialog opened through TOOL > FONT on a fake enumeration of font
// families: the first 20 in enumeration order, the stored values selected by
// exact comparison, and the six font fields as the only bytes OK changes.
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "dialog_driver.h"
#include "program_fixture.h"
#include "settings_bytes.h"

#include "dialogs/font_dialog.h"
#include "platform/user/windows.h"
#include "resources/resource_ids.h"
#include "support/temp_folder.h"

namespace {

using platform_testing::combo_items;
using platform_testing::combo_selection;

// Must equal the dialog's caption exactly, as the driver finds the open dialog by it.
constexpr char16_t TITLE[] = u"FONT SETTING";

// 25 families, deliberately out of alphabetical order.
std::vector<std::u16string> families_with_tahoma_at(int position)
{
    // Counts down from "Face Z" to "Face C", so "Face A" and "Face B" are never in the list.
    // Position 3 gives Z, Y, X, Tahoma, W and so on. Positions 0 to 24 are valid, 24 being the
    // end.
    std::vector<std::u16string> names;
    for (int i = 0; i < 24; ++i)
        names.push_back(u"Face " + std::u16string(1, static_cast<char16_t>(u'Z' - i)));
    names.insert(names.begin() + position, u"Tahoma");
    return names;
}

struct FaceFields {
    std::u16string index, result, quick;
};
struct SizeFields {
    std::int32_t index, result, quick;
};

// Writes the six font fields into a raw record at their offsets in SettingsRecord. The bytes
// around them stay as they were, which lets the tests compare whole records.
void put_fonts(std::string& bytes, const FaceFields& faces, const SizeFields& sizes)
{
    put_text(bytes, offsetof(SettingsRecord, index_font_name), faces.index);
    put_text(bytes, offsetof(SettingsRecord, result_font_name), faces.result);
    put_text(bytes, offsetof(SettingsRecord, quick_font_name), faces.quick);
    put_i32(bytes, offsetof(SettingsRecord, index_font_size), sizes.index);
    put_i32(bytes, offsetof(SettingsRecord, result_font_size), sizes.result);
    put_i32(bytes, offsetof(SettingsRecord, quick_font_size), sizes.quick);
}

class FontDialogTest : public ProgramTest {
protected:
    bool open_fonts(const std::function<void(HWND)>& steps)
    {
        return run_dialog_from_menu(QStringLiteral("TOOL"), QStringLiteral("FONT"), TITLE, steps);
    }
};

// One opening of the dialog: where Tahoma stands among the families, what the file holds, and
// which position each of the six boxes must select.
struct ListCase {
    const char* name;
    int tahoma_at;
    bool write_file;  // false: no Setting.dat, the defaults
    FaceFields stored_faces;
    SizeFields stored_sizes;
    int index_face, result_face, quick_face;  // selected positions, -1 none
    int index_size, result_size, quick_size;
};

TEST_F(FontDialogTest, OffersTheFirstTwentyFamiliesUnsortedAndSelectsExactMatches)
{
    // The defaults are Tahoma with sizes 16, 16 and 6, at size positions 9, 9 and 1. At 22 Tahoma
    // lies beyond the twenty offered, so no face is selected. In the third case "Face Y" is at 2,
    // behind Tahoma and "Face Z"; "face z" fails on case and "Face A" is absent. Size 13 is not
    // offered, while 24 and 5 are the last and first entries.
    const ListCase cases[] = {
        {"defaults, Tahoma among the first 20", 3, false, {}, {}, 3, 3, 3, 9, 9, 1},
        {"defaults, Tahoma beyond them", 22, false, {}, {}, -1, -1, -1, 9, 9, 1},
        {"stored size 13, a face in another case, a face the list lacks",
         0,
         true,
         {u"Face Y", u"face z", u"Face A"},
         {13, 24, 5},
         2,
         -1,
         -1,
         -1,
         11,
         0},
    };
    // Started once for all the cases. The families and the file change after that, so the dialog
    // has to read both anew each time it opens.
    ASSERT_EQ(start(), 1);
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::u16string> families = families_with_tahoma_at(c.tahoma_at);
        platform_testing::FakeFontFamilies fake(families);
        // OK in the case before has saved a file. Without this removal, a case meant to show the
        // defaults would read those values instead.
        std::remove(settings_file().c_str());
        std::string bytes = distinctive_record();
        if (c.write_file) {
            put_fonts(bytes, c.stored_faces, c.stored_sizes);
            write_record(bytes);
        }
        ASSERT_TRUE(open_fonts([&](HWND dialog) {
            const std::vector<std::u16string> first_twenty(families.begin(), families.begin() + 20);
            for (int box : {IDC_INDEX_FONT_NAME, IDC_RESULT_FONT_NAME, IDC_QUICK_FONT_NAME})
                EXPECT_EQ(combo_items(GetDlgItem(dialog, box)), first_twenty) << box;
            // The program's table is first checked against a written-out list, then the boxes
            // against the table, so a changed table cannot pass by agreeing with itself.
            std::vector<std::u16string> sizes(FONT_SIZE_TEXTS, FONT_SIZE_TEXTS + FONT_SIZE_COUNT);
            EXPECT_EQ(sizes, (std::vector<std::u16string>{u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"14",
                                                          u"16", u"20", u"24"}));
            for (int box : {IDC_INDEX_FONT_SIZE, IDC_RESULT_FONT_SIZE, IDC_QUICK_FONT_SIZE})
                EXPECT_EQ(combo_items(GetDlgItem(dialog, box)), sizes) << box;
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_INDEX_FONT_NAME)), c.index_face);
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_RESULT_FONT_NAME)), c.result_face);
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_QUICK_FONT_NAME)), c.quick_face);
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_INDEX_FONT_SIZE)), c.index_size);
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_RESULT_FONT_SIZE)), c.result_size);
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, IDC_QUICK_FONT_SIZE)), c.quick_size);
            // Nothing is chosen before OK, so what gets saved comes from the selections checked
            // above.
            click_control(dialog, IDOK);
        }));
        // OK untouched stores what the boxes show: a box without a selection
        // gives an empty face or the size 0.
        auto face = [&](int position) { return position >= 0 ? families[position] : std::u16string(); };
        // Takes two units of the text, so "16" at position 9 gives 16. For a single digit the
        // second unit is the NUL, where stol stops: "5" gives 5.
        auto size = [](int position) {
            return position >= 0 ? static_cast<std::int32_t>(
                                       std::stol(std::string(FONT_SIZE_TEXTS[position], FONT_SIZE_TEXTS[position] + 2)))
                                 : 0;
        };
        // Read after the dialog has ended, so these are the values OK has saved.
        Settings settings;
        WCHAR name[FACE_NAME_UNITS];
        settings.get_index_font_name(name);
        EXPECT_EQ(std::u16string(name), face(c.index_face));
        settings.get_result_font_name(name);
        EXPECT_EQ(std::u16string(name), face(c.result_face));
        settings.get_quick_font_name(name);
        EXPECT_EQ(std::u16string(name), face(c.quick_face));
        EXPECT_EQ(settings.record.index_font_size, size(c.index_size));
        EXPECT_EQ(settings.record.result_font_size, size(c.result_size));
        EXPECT_EQ(settings.record.quick_font_size, size(c.quick_size));
    }
}

TEST_F(FontDialogTest, OkStoresTheChosenFontsAndKeepsEveryOtherByteOfTheFileAsItIsThen)
{
    const std::vector<std::u16string> families = families_with_tahoma_at(3);
    platform_testing::FakeFontFamilies fake(families);
    std::string bytes = distinctive_record();
    // The index face and both the index and quick sizes are not touched below. They must come
    // through OK unchanged.
    put_fonts(bytes, {u"Tahoma", u"Tahoma", u"Tahoma"}, {16, 16, 6});
    write_record(bytes);
    ASSERT_EQ(start(), 1);
    std::string expected;
    bool list_inside = false;
    ASSERT_TRUE(open_fonts([&](HWND dialog) {
        // With Tahoma at 3, position 5 is "Face V" and position 19, the last one offered, is "Face
        // H". Size position 11 is 24.
        choose_combo_item(dialog, IDC_RESULT_FONT_NAME, 5);
        choose_combo_item(dialog, IDC_RESULT_FONT_SIZE, 11);
        // The lowest face box's list of 20 opens inside the device screen.
        choose_combo_item(dialog, IDC_QUICK_FONT_NAME, 19, [&](QWidget* list) {
            // The combo box's top-level window stands for the device screen. Its corner is mapped
            // to desktop coordinates because the list is a window of its own, placed in those.
            QWidget* screen = control_widget(dialog, IDC_QUICK_FONT_NAME)->window();
            const QRect bounds(screen->mapToGlobal(QPoint(0, 0)), screen->size());
            list_inside = list->isVisible() && bounds.contains(list->geometry());
            EXPECT_TRUE(list_inside) << list->geometry().x() << "," << list->geometry().y() << " " << list->width()
                                     << "x" << list->height();
        });
        // Taken from the disk while the dialog is open, then altered and written back. If OK saved
        // a record it had loaded on opening, these two changes would be lost.
        expected = record_on_disk();
        expected[SLOT_OFFSET + 700] = 'q';  // changed by someone else meanwhile
        put_i32(expected, offsetof(SettingsRecord, icon_position), 4);
        write_record(expected);
        click_control(dialog, IDOK);
    }));
    // Checked out here as well: had the callback never run, the expectation inside it would not
    // have been reached, and the flag would still be false.
    EXPECT_TRUE(list_inside);
    // The fonts go on top of the record altered meanwhile, so the comparison covers both the new
    // choices and the bytes OK must keep.
    put_fonts(expected, {u"Tahoma", families[5], families[19]}, {16, 24, 6});
    EXPECT_TRUE(same_record(without_face_name_tails(record_on_disk()), without_face_name_tails(expected)));
    // apply_settings ran with the saved values.
    EXPECT_EQ(std::u16string(frame->fonts.result_font_name), families[5]);
    EXPECT_EQ(frame->fonts.result_font_size, 24);
}

TEST_F(FontDialogTest, CancelAndAnUnsaveableFileStoreNothing)
{
    platform_testing::FakeFontFamilies fake(families_with_tahoma_at(0));
    std::string bytes = distinctive_record();
    put_fonts(bytes, {u"Tahoma", u"Face Z", u"Tahoma"}, {16, 12, 6});
    write_record(bytes);
    ASSERT_EQ(start(), 1);
    ASSERT_TRUE(open_fonts([&](HWND dialog) {
        // Position 0 is size 5, unlike the stored 16, so a cancel that saved or applied it would
        // show in the checks below.
        choose_combo_item(dialog, IDC_INDEX_FONT_SIZE, 0);
        click_control(dialog, IDCANCEL);
    }));
    EXPECT_TRUE(same_record(record_on_disk(), bytes));
    EXPECT_EQ(frame->fonts.index_font_size, 16);

    // A directory with this name blocks the file that the save has to write. OK then fails to
    // store, and the existing Setting.dat must stay whole.
    std::filesystem::create_directory(folder.folder().file("Setting.dat.new"));
    ASSERT_TRUE(open_fonts([&](HWND dialog) {
        choose_combo_item(dialog, IDC_INDEX_FONT_SIZE, 0);
        // The second run ends through the navigation bar's button, so that way of confirming meets
        // the failed save too.
        ASSERT_NE(done_button(), nullptr);
        QTest::mouseClick(done_button(), Qt::LeftButton);
    }));
    EXPECT_TRUE(same_record(record_on_disk(), bytes));
}

TEST_F(FontDialogTest, ARecordWithoutNulsInItsNamesOpensWithNothingSelected)
{
    platform_testing::FakeFontFamilies fake(families_with_tahoma_at(0));
    // The record is written without put_fonts(), so its face names fill their fields with no NUL.
    // Reading them must stop at the field's end, and neither they nor the sizes match an entry.
    write_record(distinctive_record());
    ASSERT_EQ(start(), 1);
    ASSERT_TRUE(open_fonts([&](HWND dialog) {
        for (int box : {IDC_INDEX_FONT_NAME, IDC_RESULT_FONT_NAME, IDC_QUICK_FONT_NAME, IDC_INDEX_FONT_SIZE,
                        IDC_RESULT_FONT_SIZE, IDC_QUICK_FONT_SIZE})
            EXPECT_EQ(combo_selection(GetDlgItem(dialog, box)), -1) << box;
        click_control(dialog, IDCANCEL);
    }));
}

TEST_F(FontDialogTest, WithoutFamiliesTheFaceBoxesAreEmptyAndOkStoresEmptyFaces)
{
    // An empty enumeration: there is nothing to select, so OK stores a face whose first unit is
    // the NUL.
    platform_testing::FakeFontFamilies none({});
    ASSERT_EQ(start(), 1);
    ASSERT_TRUE(open_fonts([&](HWND dialog) {
        EXPECT_TRUE(combo_items(GetDlgItem(dialog, IDC_INDEX_FONT_NAME)).empty());
        click_control(dialog, IDOK);
    }));
    Settings settings;
    EXPECT_EQ(settings.record.index_font_name[0], 0);
    // The size lists do not depend on the families, so the default quick size 6 is still selected
    // and saved.
    EXPECT_EQ(settings.record.quick_font_size, 6);
}

}  // namespace
