/*
 * Lets the user pick a face and a size for three fonts. At start the stored fields are copied into
 * the FontDialog, the installed families are collected, and the combo boxes are filled and set to
 * the stored values. The boxes are then left alone until OK, when read_controls takes their text
 * back into the same fields and press_ok saves them.
 */
#include "dialogs/font_dialog.h"

#include "dialogs/dialog_support.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_api.h"
#include "resources/resource_ids.h"
#include "settings/record_fields.h"

const WCHAR* const FONT_SIZE_TEXTS[FONT_SIZE_COUNT] = {u"5",  u"6",  u"7",  u"8",  u"9",  u"10",
                                                       u"11", u"12", u"14", u"16", u"20", u"24"};

namespace {

constexpr int SIZE_TEXT_UNITS = 5;  // four characters and the NUL

// The result of add_family goes back to the enumeration, where 0 means stop.
int collect_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    return reinterpret_cast<FontDialog*>(data)->add_family(font->lfFaceName);
}

void start(HWND dialog, FontDialog& fonts)
{
    Settings settings;
    copy_font_fields_out(settings, fonts);
    fonts.init_controls(dialog);
}

// Selection changes are read only here.
void press_ok(HWND dialog, FontDialog& fonts)
{
    // Loaded afresh so that only the font fields are replaced and the rest of the record is saved
    // as it was read.
    Settings settings;
    fonts.read_controls(dialog);
    copy_font_fields_in(fonts, settings);
    settings.save();
}

// Chooses the list's entry that reads as `size`, if there is one.
void select_size(HWND dialog, int box, std::int32_t size)
{
    // The size is matched as text: 9 becomes "9" and selects position 4, while 13 matches no entry
    // and selects nothing.
    WCHAR size_text[16];
    wide_format(size_text, 16, u"%d", size);
    for (int i = 0; i < FONT_SIZE_COUNT; ++i)
        if (wide_compare(size_text, FONT_SIZE_TEXTS[i]) == 0)
            select_combo_item(dialog, box, i);
}

// A face box's text: at most 32 units.
void read_face(HWND dialog, int box, WCHAR (&name)[64])
{
    WCHAR text[FONT_LIST_NAME_UNITS];
    GetDlgItemTextW(dialog, box, text, FONT_LIST_NAME_UNITS);
    wide_copy(name, 64, text);
}

std::int32_t read_size(HWND dialog, int box)
{
    WCHAR text[SIZE_TEXT_UNITS];
    GetDlgItemTextW(dialog, box, text, SIZE_TEXT_UNITS);
    return static_cast<std::int32_t>(wide_to_long(text));
}

}  // namespace

int FontDialog::run(HWND owner, HINSTANCE instance)
{
    run_dialog_template(owner, instance, IDD_FONT, ok_cancel_dialog_procedure<FontDialog, start, press_ok>,
                        reinterpret_cast<LPARAM>(this));
    return 1;
}

int FontDialog::add_family(const WCHAR* face_name)
{
    // With 20 names held, the next family is refused and the enumeration ends there, which keeps
    // the write below inside font_names.
    if (font_count == FONT_LIST_CAPACITY)
        return 0;
    wide_copy(font_names[font_count], LF_FACESIZE, face_name);
    ++font_count;
    return 1;
}

void FontDialog::init_controls(HWND dialog)
{
    init_full_screen_dialog(dialog);
    HWND parent = GetParent(dialog);
    HDC dc = GetDC(parent);
    // A null family name asks for one font of each family. Names are appended from font_count on,
    // so this expects a fresh FontDialog whose count is still 0.
    EnumFontFamiliesW(dc, nullptr, collect_family, reinterpret_cast<LPARAM>(this));
    // Inserting at an explicit position keeps the list unsorted, so a position in each box equals
    // the index in font_names. The selection loop further down relies on that.
    for (int i = 0; i < font_count; ++i) {
        insert_combo_text(dialog, IDC_INDEX_FONT_NAME, i, font_names[i]);
        insert_combo_text(dialog, IDC_RESULT_FONT_NAME, i, font_names[i]);
        insert_combo_text(dialog, IDC_QUICK_FONT_NAME, i, font_names[i]);
    }
    for (int i = 0; i < FONT_SIZE_COUNT; ++i) {
        insert_combo_text(dialog, IDC_INDEX_FONT_SIZE, i, FONT_SIZE_TEXTS[i]);
        insert_combo_text(dialog, IDC_RESULT_FONT_SIZE, i, FONT_SIZE_TEXTS[i]);
        insert_combo_text(dialog, IDC_QUICK_FONT_SIZE, i, FONT_SIZE_TEXTS[i]);
    }
    // A stored face that is not among the collected names leaves its box without a selection.
    for (int i = 0; i < font_count; ++i) {
        if (wide_compare(result_font_name, font_names[i]) == 0)
            select_combo_item(dialog, IDC_RESULT_FONT_NAME, i);
        if (wide_compare(index_font_name, font_names[i]) == 0)
            select_combo_item(dialog, IDC_INDEX_FONT_NAME, i);
        if (wide_compare(quick_font_name, font_names[i]) == 0)
            select_combo_item(dialog, IDC_QUICK_FONT_NAME, i);
    }
    select_size(dialog, IDC_RESULT_FONT_SIZE, result_font_size);
    select_size(dialog, IDC_INDEX_FONT_SIZE, index_font_size);
    select_size(dialog, IDC_QUICK_FONT_SIZE, quick_font_size);
    ReleaseDC(parent, dc);
}

void FontDialog::read_controls(HWND dialog)
{
    read_face(dialog, IDC_INDEX_FONT_NAME, index_font_name);
    index_font_size = read_size(dialog, IDC_INDEX_FONT_SIZE);
    read_face(dialog, IDC_RESULT_FONT_NAME, result_font_name);
    result_font_size = read_size(dialog, IDC_RESULT_FONT_SIZE);
    read_face(dialog, IDC_QUICK_FONT_NAME, quick_font_name);
    quick_font_size = read_size(dialog, IDC_QUICK_FONT_SIZE);
}
