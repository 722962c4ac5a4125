// apply_settings: the fonts of both views with their full face names, and
// the option snapshot.
#include "program_fixture.h"

#include "app/settings_snapshot.h"
#include "platform/base/wide_string.h"

namespace {

using platform_testing::font_family;
using SettingsSnapshotTest = ProgramTest;

// Sets the face and size of the index and result fonts and leaves the quick font as it was. Both
// names pass through one local buffer, so the order matters: the index name is handed to its
// setter before the buffer is filled again.
void set_fonts(Settings& settings, const char16_t* index_face, int index_size, const char16_t* result_face,
               int result_size)
{
    // The setters take a whole face-name buffer, as the Font dialog has one.
    WCHAR face[FACE_NAME_UNITS] = {};
    wide_copy(face, FACE_NAME_UNITS, index_face);
    settings.set_index_font_name(face);
    settings.record.index_font_size = index_size;
    wide_copy(face, FACE_NAME_UNITS, result_face);
    settings.set_result_font_name(face);
    settings.record.result_font_size = result_size;
}

// The test changes no setting before start(), so it pins the defaults. The quick font has its own
// size, 6, apart from the 16 of the two views.
TEST_F(SettingsSnapshotTest, DefaultsGiveBothViewsTahomaOfHeight16)
{
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(std::u16string(frame->fonts.index_font_name), u"Tahoma");
    EXPECT_EQ(std::u16string(frame->fonts.result_font_name), u"Tahoma");
    EXPECT_EQ(frame->fonts.index_font_size, 16);
    EXPECT_EQ(frame->fonts.result_font_size, 16);
    EXPECT_EQ(frame->fonts.quick_font_size, 6);
    EXPECT_NE(frame->search_box.font, nullptr);
    EXPECT_NE(frame->result_view.font, nullptr);
    // The snapshot of the options, as the defaults have them.
    EXPECT_EQ(frame->options.nav_icon_enabled, 1);
    EXPECT_EQ(frame->options.icon_position, 135);
    EXPECT_EQ(frame->options.quick_check, 1);
}

TEST_F(SettingsSnapshotTest, FontsFromTheSettingsFileKeepTheirFullFaceNames)
{
    change_settings([](Settings& settings) {
        set_fonts(settings, u"DejaVu Sans Mono", 20, u"DejaVu Serif Condensed", 14);
        settings.record.quick_check = 0;
        settings.record.icon_position = 90;
    });
    ASSERT_EQ(start(), 1);
    // The control is asked for the font it really uses, the snapshot below for the name it stored.
    // The end of this name is all that tells it from plain "DejaVu Serif", so a cut name would
    // show.
    EXPECT_EQ(font_family(search_box()), u"DejaVu Sans Mono");
    EXPECT_EQ(font_family(result_view()), u"DejaVu Serif Condensed");
    EXPECT_EQ(std::u16string(frame->fonts.result_font_name), u"DejaVu Serif Condensed");
    EXPECT_EQ(frame->fonts.index_font_size, 20);
    EXPECT_EQ(frame->options.quick_check, 0);
    EXPECT_EQ(frame->options.icon_position, 90);
}

TEST_F(SettingsSnapshotTest, ApplyingAgainReplacesTheFontsAndTheSnapshot)
{
    ASSERT_EQ(start(), 1);
    HFONT first = frame->search_box.font;
    change_settings([](Settings& settings) {
        set_fonts(settings, u"DejaVu Serif", 18, u"DejaVu Sans Mono", 12);
        settings.record.quick_paste = 0;
    });
    // The frame is already running with the old values, so the new ones are stored first and then
    // applied by hand. The old font handle is kept only to be compared.
    apply_settings(*frame);
    EXPECT_NE(frame->search_box.font, first);
    EXPECT_EQ(font_family(search_box()), u"DejaVu Serif");
    EXPECT_EQ(font_family(result_view()), u"DejaVu Sans Mono");
    EXPECT_EQ(frame->options.quick_paste, 0);
}

TEST_F(SettingsSnapshotTest, AFaceNameIsCutTo31UnitsAndItsNul)
{
    change_settings([](Settings& settings) {
        // The name goes straight into the record, past set_index_font_name, whose buffer could not
        // hold it. It has 42 units; the 31 kept are the 26 capitals and "abcde".
        WCHAR long_name[64];
        wide_copy(long_name, 64, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop");
        std::copy(long_name, long_name + 64, settings.record.index_font_name);
    });
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(std::u16string(frame->fonts.index_font_name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_NE(frame->search_box.font, nullptr);
}

}  // namespace
