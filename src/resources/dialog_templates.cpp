/*
 * Describes the program's four dialogs as tables of controls and turns them into resource bytes.
 * Each accessor passes its table, with a height and a caption, through dialog(), which adds the
 * common style, width and font and calls dialog_template_bytes. The result stays in a
 * function-local static, so the returned reference, and pointers taken from its data, remain valid
 * while the program runs. The row order of a table is the order in which its controls are written.
 */
#include "resources/dialog_templates.h"

#include <iterator>

#include "resources/dialog_template_bytes.h"

#include "platform/user/control_messages.h"
#include "resources/resource_ids.h"

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_CAPTION | DS_SETFONT;
constexpr DWORD LEFT_TEXT = CHILD | SS_LEFT | WS_GROUP;
constexpr DWORD CENTRED_TEXT = CHILD | SS_CENTER | WS_GROUP;
// The height given for such a box includes its dropped-down list, so rows may overlap the controls
// below them without colliding while the list is closed.
constexpr DWORD LIST_BOX = CHILD | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL;
constexpr DWORD GROUP_BOX = CHILD | BS_GROUPBOX;
constexpr DWORD CHECK_BOX = CHILD | BS_AUTOCHECKBOX;
constexpr DWORD OK_BUTTON = CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD CANCEL_BUTTON = CHILD | BS_PUSHBUTTON | WS_TABSTOP;
// Written to the template as 0xFFFF. Several controls of one dialog share it, so a control that
// code must find by its identifier needs a number of its own.
constexpr int NONE = -1;

// Three blocks of five rows, each 40 units below the one before: the frames start at 1, 41 and 81
// and are 40 high, so they meet edge to edge. Moving one block means shifting all five of its
// rows.
const DLGITEMTEMPLATEW font_items[] = {
    {LEFT_TEXT, 0, 10, 10, 50, 10, NONE, u"STATIC", u"FONT SIZE"},
    {CENTRED_TEXT, 0, 50, 10, 80, 10, NONE, u"STATIC", u"FONT NAME"},
    {LIST_BOX, 0, 10, 20, 30, 70, IDC_INDEX_FONT_SIZE, u"COMBOBOX", u""},
    {LIST_BOX, 0, 50, 20, 80, 70, IDC_INDEX_FONT_NAME, u"COMBOBOX", u""},
    {GROUP_BOX, 0, 2, 1, 134, 40, NONE, u"BUTTON", u"INDEX FONT"},
    {LEFT_TEXT, 0, 10, 50, 50, 10, NONE, u"STATIC", u"SIZE"},
    {CENTRED_TEXT, 0, 50, 50, 80, 10, NONE, u"STATIC", u"FONT NAME"},
    {LIST_BOX, 0, 10, 60, 30, 70, IDC_RESULT_FONT_SIZE, u"COMBOBOX", u""},
    {LIST_BOX, 0, 50, 60, 80, 70, IDC_RESULT_FONT_NAME, u"COMBOBOX", u""},
    {GROUP_BOX, 0, 2, 41, 134, 40, NONE, u"BUTTON", u"RESULT FONT"},
    {LEFT_TEXT, 0, 10, 90, 50, 10, NONE, u"STATIC", u"SIZE"},
    {CENTRED_TEXT, 0, 50, 90, 80, 10, NONE, u"STATIC", u"FONT NAME"},
    {LIST_BOX, 0, 10, 100, 30, 70, IDC_QUICK_FONT_SIZE, u"COMBOBOX", u""},
    {LIST_BOX, 0, 50, 100, 80, 70, IDC_QUICK_FONT_NAME, u"COMBOBOX", u""},
    {GROUP_BOX, 0, 2, 81, 134, 40, NONE, u"BUTTON", u"QUICK VIEW FONT"},
    {OK_BUTTON, 0, 20, 130, 40, 15, IDOK, u"BUTTON", u"OK"},
    {CANCEL_BUTTON, 0, 70, 130, 40, 15, IDCANCEL, u"BUTTON", u"CANCEL"},
};

// The Tab key follows row order, not position, so the name field comes before the path field
// although it is drawn below it. The path field scrolls sideways because a path can be longer than
// the box is wide. The first list spans 70 to 110 and reaches past the next label at 85, which is
// its drop-down part.
const DLGITEMTEMPLATEW add_dictionary_items[] = {
    {LEFT_TEXT, 0, 10, 30, 100, 10, NONE, u"STATIC", u"Dictionary Name"},
    {CHILD | WS_BORDER | WS_TABSTOP, 0, 10, 40, 100, 13, IDC_DICTIONARY_NAME, u"EDIT", u""},
    {LEFT_TEXT, 0, 10, 5, 100, 10, NONE, u"STATIC", u"Dictionary File Path"},
    {CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 15, 120, 13, IDC_DICTIONARY_PATH, u"EDIT", u""},
    {LEFT_TEXT, 0, 10, 60, 100, 10, NONE, u"STATIC", u"INDEX ENCODE"},
    {LIST_BOX, 0, 10, 70, 100, 40, IDC_INDEX_ENCODING, u"COMBOBOX", u""},
    {LEFT_TEXT, 0, 10, 85, 100, 10, NONE, u"STATIC", u"TERM ENCODE"},
    {LIST_BOX, 0, 10, 95, 100, 40, IDC_TERM_ENCODING, u"COMBOBOX", u""},
    {LEFT_TEXT, 0, 10, 110, 100, 10, NONE, u"STATIC", u"DICTIONARY TYPE"},
    {LIST_BOX, 0, 10, 120, 100, 40, IDC_DICTIONARY_TYPE, u"COMBOBOX", u""},
    {OK_BUTTON, 0, 20, 137, 40, 13, IDOK, u"BUTTON", u"OK"},
    {CANCEL_BUTTON, 0, 70, 137, 40, 13, IDCANCEL, u"BUTTON", u"CANCEL"},
};

// The position box takes any text: it has no number-only style.
const DLGITEMTEMPLATEW option_items[] = {
    {CHECK_BOX, 0, 2, 2, 100, 10, IDC_NAV_ICON, u"BUTTON", u"NAVIGATIN BAR ICON"},
    {CHECK_BOX, 0, 10, 25, 120, 10, IDC_VIEWER_SUPPORT, u"BUTTON", u"Zentor/Marvik Support"},
    {CHECK_BOX, 0, 10, 35, 100, 10, IDC_QUICK_PASTE, u"BUTTON", u"Quick Paste Support"},
    {CHECK_BOX, 0, 10, 45, 100, 10, IDC_QUICK_CHECK, u"BUTTON", u"Quick Check Support"},
    {CHILD | WS_BORDER | WS_TABSTOP, 0, 10, 55, 18, 10, IDC_ICON_POSITION, u"EDIT", u""},
    {LEFT_TEXT, 0, 33, 55, 40, 10, NONE, u"STATIC", u"Position"},
    {GROUP_BOX, 0, 2, 12, 134, 55, IDC_NAVIGATION_GROUP, u"BUTTON", u"NAVIGATION BAR"},
    {OK_BUTTON, 0, 20, 135, 40, 13, IDOK, u"BUTTON", u"OK"},
    {CANCEL_BUTTON, 0, 70, 135, 40, 13, IDCANCEL, u"BUTTON", u"CANCEL"},
};

// N is deduced from the array, so the item count written to the header follows the table when rows
// are added or removed.
template <std::size_t N>
std::vector<unsigned char> dialog(short cy, LPCWSTR caption, const DLGITEMTEMPLATEW (&items)[N])
{
    // The four numbers after the style are the extended style, x, y and the width of 140 units.
    // The items are read only during this call; the returned bytes hold no pointer into the table.
    return dialog_template_bytes({DIALOG_STYLE, 0, 0, 0, 140, cy, caption, 9, u"SYSTEM", items, static_cast<WORD>(N)});
}

}  // namespace

// Each made once, on first use, so that no other file's static tables
// depend on the order in which files are initialised.
const std::vector<unsigned char>& font_dialog_resource()
{
    // The lowest controls, the buttons, end at 130 + 15 = 145, inside the height of 150; a row
    // added below them needs a larger height.
    static const std::vector<unsigned char> bytes = dialog(150, u"FONT SETTING", font_items);
    return bytes;
}

const std::vector<unsigned char>& add_dictionary_dialog_resource()
{
    static const std::vector<unsigned char> bytes = dialog(160, u"DICTIONARY SETTING", add_dictionary_items);
    return bytes;
}

const std::vector<unsigned char>& option_dialog_resource()
{
    // The buttons end at 135 + 13 = 148 of 160 units.
    static const std::vector<unsigned char> bytes = dialog(160, u"OPTION SETTING", option_items);
    return bytes;
}

const std::vector<unsigned char>& about_dialog_resource()
{
    // The icon's text names resource 1000, which is no constant expression.
    static const DLGITEMTEMPLATEW about_items[] = {
        {CHILD | SS_ICON, 0, 5, 20, 0, 0, NONE, u"STATIC", MAKEINTRESOURCEW(IDI_APPLICATION_ICON)},
        {CENTRED_TEXT, 0, 10, 10, 120, 10, NONE, u"STATIC", u"Kelmo Ver 2.0"},
        {CENTRED_TEXT, 0, 10, 20, 120, 10, NONE, u"STATIC", u"Word lookup for"},
        {CENTRED_TEXT, 0, 20, 30, 100, 10, NONE, u"STATIC", u"PDIC and KDIC files"},
        {CENTRED_TEXT, 0, 0, 40, 140, 10, NONE, u"STATIC", u"Source: Kelmo's repository"},
        {CENTRED_TEXT, 0, 10, 60, 120, 10, NONE, u"STATIC", u"Issues: Kelmo's repository"},
        {CENTRED_TEXT, 0, 10, 70, 120, 10, NONE, u"STATIC", u"-------------------------"},
        {CENTRED_TEXT, 0, 10, 100, 120, 10, NONE, u"STATIC", u"Any comments are welcome."},
        {OK_BUTTON, 0, 50, 125, 40, 15, IDOK, u"BUTTON", u"OK"},
    };
    // Must follow about_items, which is initialised when control reaches it and is read here.
    static const std::vector<unsigned char> bytes = dialog(150, u"ABOUT ZENTOR", about_items);
    return bytes;
}
