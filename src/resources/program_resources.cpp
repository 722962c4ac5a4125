#include "resources/program_resources.h"

#include <array>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/shell/shell_api.h"
#include "platform/user/menu_api.h"
#include "resources/dialog_templates.h"
#include "resources/picture_data.h"
#include "resources/resource_ids.h"

namespace {

// The shell's menu-bar layout: 16-bit little-endian values, kept as bytes so
// that the layout does not depend on the host's byte order.
constexpr WORD DROPDOWN_AUTOSIZE = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;

// One button of the bar a row.
// clang-format off
constexpr WORD menu_bar_values[] = {
    IDR_MENU_BAR, 4,
    I_IMAGENONE, IDM_FILE, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, IDS_FILE, 0, 0,
    I_IMAGENONE, IDM_DICT, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, IDS_DICT, 0, 1,
    I_IMAGENONE, IDM_TOOL, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, IDS_TOOL, 0, 2,
    I_IMAGENONE, IDM_HELP, TBSTATE_ENABLED, DROPDOWN_AUTOSIZE, IDS_HELP, 0, 3,
};
// clang-format on

constexpr auto little_endian_bytes()
{
    std::array<unsigned char, sizeof menu_bar_values / sizeof(WORD) * 2> bytes{};
    for (std::size_t i = 0; i < sizeof menu_bar_values / sizeof(WORD); ++i)
        store_u16le(bytes.data() + 2 * i, menu_bar_values[i]);
    return bytes;
}
constexpr auto menu_bar_layout = little_endian_bytes();

// Menu 1001: the popups the four buttons drop down.
constexpr MENUTEMPLATEITEM file_items[] = {
    {MF_STRING, CMD_EXIT, u"EXIT", nullptr, 0},
};
// Registered dictionaries are appended behind the separator at run time.
constexpr MENUTEMPLATEITEM dict_items[] = {
    {MF_STRING, CMD_ADD_DICTIONARY, u"Add", nullptr, 0},
    {MF_STRING, CMD_DELETE_DICTIONARY, u"Delete", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
};
constexpr MENUTEMPLATEITEM tool_items[] = {
    {MF_STRING, CMD_FONT, u"FONT", nullptr, 0},
    {MF_STRING, CMD_OPTION, u"OPTION", nullptr, 0},
};
constexpr MENUTEMPLATEITEM help_items[] = {
    {MF_STRING, CMD_ABOUT, u"ABOUT", nullptr, 0},
};
constexpr MENUTEMPLATEITEM menu_items[] = {
    {MF_POPUP, 0, u"NO NAME", file_items, 1},
    {MF_POPUP, 0, u"NO NAME", dict_items, 3},
    {MF_POPUP, 0, u"NO NAME", tool_items, 2},
    {MF_POPUP, 0, u"NO NAME", help_items, 1},
};
constexpr MENUTEMPLATEW menu{menu_items, 4};

ResourceEntry dialog_entry(WORD id, const std::vector<unsigned char>& bytes)
{
    return {RT_DIALOG, MAKEINTRESOURCEW(id), bytes.data(), static_cast<DWORD>(bytes.size())};
}

// String-table entries hold the text without its NUL.
// clang-format off
#define STRING_ENTRY(id, text) {RT_STRING, MAKEINTRESOURCEW(id), text, sizeof(text) - sizeof(WCHAR)}
// clang-format on

// Built on first use: the dialog templates are made at run time.
const std::vector<ResourceEntry>& resource_table()
{
    static const std::vector<ResourceEntry> table = {
        {RT_RCDATA, MAKEINTRESOURCEW(IDR_MENU_BAR), menu_bar_layout.data(), menu_bar_layout.size()},
        {RT_MENU, MAKEINTRESOURCEW(IDR_MENU_BAR), &menu, sizeof menu},
        STRING_ENTRY(IDS_FILE, u"FILE"),
        STRING_ENTRY(IDS_OPTION, u"OPTION"),
        STRING_ENTRY(IDS_TOOL, u"TOOL"),
        STRING_ENTRY(IDS_EDIT, u"EDIT"),
        STRING_ENTRY(IDS_HELP, u"HELP"),
        STRING_ENTRY(IDS_DICT, u"DICT"),
        {RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APPLICATION_ICON), kelmo_icon_group, kelmo_icon_group_size},
        {RT_BITMAP, TRAY_BITMAP_NAME, kelmo_tray_bitmap, kelmo_tray_bitmap_size},
        dialog_entry(IDD_ABOUT, about_dialog_resource()),
        dialog_entry(IDD_FONT, font_dialog_resource()),
        dialog_entry(IDD_ADD_DICTIONARY, add_dictionary_dialog_resource()),
        dialog_entry(IDD_OPTION, option_dialog_resource()),
    };
    return table;
}

#undef STRING_ENTRY

}  // namespace

HINSTANCE register_program_resources()
{
    static HINSTANCE instance = register_resource_module(resource_table().data(), resource_table().size());
    return instance;
}
