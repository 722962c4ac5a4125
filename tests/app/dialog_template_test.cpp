// The four dialog templates in the 16-bit resource layout, and the reader
// that turns such bytes into the platform's structured template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/dialog_template.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// Copies a template out of the registered resources, or gives an empty vector when the id is not
// found, which the size and read checks in the tests then turn into a failure.
std::vector<unsigned char> template_bytes(WORD id)
{
    HINSTANCE instance = register_program_resources();
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (found == nullptr)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    return {bytes, bytes + SizeofResource(instance, found)};
}

// Builds expected bytes by hand, independently of the code under test. The calls return the object
// itself, so a line of calls reads like the layout.
struct Bytes {
    std::vector<unsigned char> out;
    Bytes& le16(unsigned v)
    {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    // The low half goes first: 0x80C00040 becomes 40 00 C0 80.
    Bytes& le32(DWORD v) { return le16(v & 0xFFFF).le16(v >> 16); }
    // Strings in the layout have no length in front; a zero unit ends them.
    Bytes& text(std::u16string_view s)
    {
        for (char16_t c : s)
            le16(c);
        return le16(0);
    }
};

TEST(DialogTemplateTest, TheOptionTemplateStartsAsTheSixteenBitLayoutHasIt)
{
    Bytes expected;
    // The fixed fields are style, extended style, number of items, x, y, width and height: 9 items
    // in a box of 140 by 160 dialog units.
    expected.le32(0x80C00040).le32(0).le16(9).le16(0).le16(0).le16(140).le16(160);  // popup, caption, set font
    expected.le16(0).le16(0).text(u"OPTION SETTING").le16(9).text(u"SYSTEM");       // no menu, no class
    // Items start on a 4-byte boundary. The header takes 18 bytes of fixed fields, 4 for menu and
    // class, 30 for the caption, 2 for the point size and 14 for the font name, 68 in all, so no
    // padding has to be written.
    ASSERT_EQ(expected.out.size() % 4, 0u);
    expected.le32(0x50000003).le32(0).le16(2).le16(2).le16(100).le16(10).le16(1022);  // child, visible, auto check
    // 0xFFFF announces a number in place of a class name, and 0x0080 is the predefined button
    // class. The closing zero means no creation data.
    expected.le16(0xFFFF).le16(0x0080).text(u"NAVIGATIN BAR ICON").le16(0);
    const std::vector<unsigned char> bytes = template_bytes(IDD_OPTION);
    // Must hold before the next line, which takes that many bytes from the front. Only the header
    // and the first item are compared.
    ASSERT_GE(bytes.size(), expected.out.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + expected.out.size()), expected.out);
}

struct TemplateCase {
    WORD id;
    std::u16string caption;
    short height;
    std::vector<int> control_ids;  // in template order
};

// Reads the templates back through read_dialog_template and compares whole id lists, so a missing,
// extra or swapped control fails. The entries of -1 are controls that share that id, so only their
// position tells them apart.
TEST(DialogTemplateTest, EachTemplateReadsBackWithItsControlsInOrder)
{
    const TemplateCase cases[] = {
        {IDD_FONT,
         u"FONT SETTING",
         150,
         {-1, -1, 4006, 4007, -1, -1, -1, 4008, 4009, -1, -1, -1, 1026, 1027, -1, IDOK, IDCANCEL}},
        {IDD_ADD_DICTIONARY,
         u"DICTIONARY SETTING",
         160,
         {-1, 1017, -1, 1013, -1, 1014, -1, 1015, -1, 1016, IDOK, IDCANCEL}},
        {IDD_OPTION, u"OPTION SETTING", 160, {1022, 1020, 1021, 1024, 1025, -1, 1023, IDOK, IDCANCEL}},
        {IDD_ABOUT, u"ABOUT ZENTOR", 150, {-1, -1, -1, -1, -1, -1, -1, -1, IDOK}},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<unsigned char> bytes = template_bytes(c.id);
        DialogTemplateCopy copy;
        ASSERT_TRUE(read_dialog_template(bytes.data(), bytes.size(), copy));
        EXPECT_EQ(std::u16string(copy.layout.title), c.caption);
        EXPECT_EQ(copy.layout.style, WS_POPUP | WS_CAPTION | DS_SETFONT);
        EXPECT_EQ(copy.layout.cx, 140);
        EXPECT_EQ(copy.layout.cy, c.height);
        EXPECT_EQ(copy.layout.point_size, 9);
        EXPECT_EQ(std::u16string(copy.layout.typeface), u"SYSTEM");
        std::vector<int> ids;
        for (const DLGITEMTEMPLATEW& item : copy.items) {
            ids.push_back(item.id);
            EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        }
        EXPECT_EQ(ids, c.control_ids);
    }
    // The About box's icon names resource 1000 by its ordinal.
    const std::vector<unsigned char> about = template_bytes(IDD_ABOUT);
    DialogTemplateCopy copy;
    ASSERT_TRUE(read_dialog_template(about.data(), about.size(), copy));
    // A resource number travels in the pointer value itself, so the pointers are compared and the
    // text must not be read as a string.
    EXPECT_EQ(copy.items[0].text, MAKEINTRESOURCEW(IDI_APPLICATION_ICON));
    // The mask keeps the kind of static and drops the other style bits, such as child and visible.
    EXPECT_EQ(copy.items[0].style & SS_TYPEMASK, SS_ICON);
}

TEST(DialogTemplateTest, ShortOrDamagedTemplatesAreRefusedWhole)
{
    const std::vector<unsigned char> bytes = template_bytes(IDD_OPTION);
    DialogTemplateCopy copy;
    // Every cut runs short somewhere: inside a field, a string or the last item.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(read_dialog_template(bytes.data(), size, copy)) << size;

    std::vector<unsigned char> many = bytes;
    // The item count sits at offset 8, behind two 4-byte styles. Both bytes set to 0xFF claim
    // 65535 items.
    many[8] = 0xFF;  // cdit: more items than bytes
    many[9] = 0xFF;
    EXPECT_FALSE(read_dialog_template(many.data(), many.size(), copy));

    std::vector<unsigned char> unknown = bytes;
    // The header's 68 bytes, then 18 of the item's fixed fields and 2 for the 0xFFFF give offset
    // 88, the low byte of the class number.
    const std::size_t first_item_class = 68 + 20;  // after the fixed fields and the 0xFFFF
    // Fails here if a changed template moves the field, instead of letting the test damage some
    // other byte.
    ASSERT_EQ(unknown[first_item_class], 0x80);
    // The predefined control classes run from 0x80 to 0x85, so 0x90 names none of them.
    unknown[first_item_class] = 0x90;
    EXPECT_FALSE(read_dialog_template(unknown.data(), unknown.size(), copy));
    EXPECT_FALSE(read_dialog_template(nullptr, 100, copy));
}

}  // namespace
