// The program's resources as the platform reads them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi_api.h"
#include "platform/user/menu_model.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

TEST(ResourcesTest, TheMenuBarLayoutIsTheShellsSixteenBitFormat)
{
    HINSTANCE instance = register_program_resources();
    // The layout and the menu share the number 1001; the resource type keeps them apart.
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(1001), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    // The size is asserted first, so that the comparison below never reads past the end of the
    // resource.
    ASSERT_EQ(SizeofResource(instance, found), 60u);
    const unsigned char expected[60] = {
        0xE9, 0x03, 0x04, 0x00, 0xFE, 0xFF, 0xEA, 0x03, 0x04, 0x00, 0x18, 0x00, 0xA1, 0x0F, 0x00,
        0x00, 0x00, 0x00, 0xFE, 0xFF, 0xF3, 0x03, 0x04, 0x00, 0x18, 0x00, 0xAA, 0x0F, 0x00, 0x00,
        0x01, 0x00, 0xFE, 0xFF, 0xEB, 0x03, 0x04, 0x00, 0x18, 0x00, 0xA3, 0x0F, 0x00, 0x00, 0x02,
        0x00, 0xFE, 0xFF, 0xEF, 0x03, 0x04, 0x00, 0x18, 0x00, 0xA5, 0x0F, 0x00, 0x00, 0x03, 0x00,
    };
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
}

TEST(ResourcesTest, TheMenuHasFourPopupsWithTheirItems)
{
    HMENU menu = LoadMenuW(register_program_resources(), MAKEINTRESOURCEW(1001));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    // Order and number of items count as well as ids and texts. The entry with id 0 and no text is
    // the separator, whose flag is checked after the loop.
    const std::vector<std::vector<std::pair<UINT, std::u16string>>> popups = {
        {{2001, u"EXIT"}},
        {{2008, u"Add"}, {2009, u"Delete"}, {0, u""}},
        {{2005, u"FONT"}, {2012, u"OPTION"}},
        {{2004, u"ABOUT"}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu_of(menu)->items[i].text, u"NO NAME");
        Menu* popup = menu_of(GetSubMenu(menu, i));
        // A missing popup stops the test here, before its items are read through the pointer.
        ASSERT_NE(popup, nullptr);
        // Reduced to id and text so that a whole popup is compared at once and a failure prints
        // both lists.
        std::vector<std::pair<UINT, std::u16string>> items;
        for (const MenuItem& item : popup->items)
            items.push_back({item.id, item.text});
        EXPECT_EQ(items, popups[i]) << "popup " << i;
    }
    // An empty item with id 0 would pass the list comparison too; only the flag makes it a
    // separator.
    EXPECT_NE(menu_of(GetSubMenu(menu, 1))->items[2].flags & MF_SEPARATOR, 0u);
    DestroyMenu(menu);
}

TEST(ResourcesTest, TheStringTableHoldsTheCaptions)
{
    HINSTANCE instance = register_program_resources();
    const std::vector<std::pair<UINT, std::u16string>> strings = {{4001, u"FILE"}, {4002, u"OPTION"}, {4003, u"TOOL"},
                                                                  {4004, u"EDIT"}, {4005, u"HELP"},   {4010, u"DICT"}};
    for (const auto& [id, text] : strings) {
        WCHAR buffer[16] = {};
        // The returned length leaves out the NUL. The longest caption has 6 units, so none is cut
        // by the buffer of 16.
        EXPECT_EQ(LoadStringW(instance, id, buffer, 16), static_cast<int>(text.size()));
        EXPECT_EQ(std::u16string(buffer), text);
    }
}

TEST(ResourcesTest, TheIconAndTheTrayBitmapLoad)
{
    HINSTANCE instance = register_program_resources();
    // Loading through the API shows that the platform accepts the pictures; the raw bytes are read
    // afterwards for details the handles do not show.
    HICON loaded_icon = LoadIconW(instance, MAKEINTRESOURCEW(1000));
    EXPECT_NE(loaded_icon, nullptr);
    DestroyIcon(loaded_icon);
    HBITMAP loaded_bitmap = LoadBitmapW(instance, u"TRAY_BMP");
    EXPECT_NE(loaded_bitmap, nullptr);
    DeleteObject(loaded_bitmap);
    // Both pictures are 24-bit: the bitmap's header and each icon image say so.
    HRSRC bitmap = FindResourceW(instance, u"TRAY_BMP", RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    // A bitmap resource begins directly with its info header, without a file header, so the
    // offsets count from there. Numbers are stored low byte first: 16 is the byte 16 followed by
    // 0.
    const auto* header = static_cast<const unsigned char*>(LockResource(LoadResource(instance, bitmap)));
    EXPECT_EQ(header[4] | header[5] << 8, 16);  // width
    EXPECT_EQ(header[8] | header[9] << 8, 16);  // height
    EXPECT_EQ(header[14], 24);                  // bits per pixel
    HRSRC icon = FindResourceW(instance, MAKEINTRESOURCEW(1000), RT_GROUP_ICON);
    ASSERT_NE(icon, nullptr);
    const auto* file = static_cast<const unsigned char*>(LockResource(LoadResource(instance, icon)));
    // The count of images stands at offset 4 and the entries of 16 bytes each begin at offset 6,
    // so the second one begins at 6 + 16 = 22. Each entry starts with the width and has its bits
    // per pixel 6 bytes further on.
    ASSERT_EQ(file[4], 2);  // two images
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[6 + 6], 24);
    EXPECT_EQ(file[22], 16);
    EXPECT_EQ(file[22 + 6], 24);
}

}  // namespace
