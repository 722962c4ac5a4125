// The order EnumFontFamiliesW offers the desktop's families in, which decides
// what a program that keeps the first 20 can offer.
#include <gtest/gtest.h>

#include "platform/gdi/font_family_order.h"

namespace {

// Checks font_enumeration_order by passing in families, each a name with a flag for Japanese, and
// comparing the names that come back. Tahoma leads the expected lists, even for an empty desktop,
// then flagged families, then the rest. The second test puts one flagged family behind 300 others
// and expects it right after Tahoma.
struct OrderCase {
    const char* name;
    std::vector<DesktopFamily> desktop;
    std::vector<std::u16string> offered;
};

TEST(FontFamilyOrder, HandheldFacesThenJapaneseThenTheRestAlphabetically)
{
    const OrderCase cases[] = {
        {"no families", {}, {u"Tahoma"}},
        {"the desktop's own Tahoma is listed once", {{u"Verdana", false}, {u"Tahoma", false}}, {u"Tahoma", u"Verdana"}},
        {"Japanese families ahead of the rest, each group sorted ignoring case",
         {{u"dejaVu Serif", false},
          {u"Noto Sans CJK JP", true},
          {u"Abyssinica", false},
          {u"IPAGothic", true},
          {u"DejaVu Sans", false}},
         {u"Tahoma", u"IPAGothic", u"Noto Sans CJK JP", u"Abyssinica", u"DejaVu Sans", u"dejaVu Serif"}},
        {"duplicates and empty names dropped; Japanese wins",
         {{u"Mono", false}, {u"", false}, {u"Mono", false}, {u"Gothic", false}, {u"Gothic", true}},
         {u"Tahoma", u"Gothic", u"Mono"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font_enumeration_order(c.desktop), c.offered);
    }
}

TEST(FontFamilyOrder, AHundredsOfFamiliesDesktopKeepsJapaneseWithinTheFirstTwenty)
{
    std::vector<DesktopFamily> desktop;
    // Two letters keep the 300 names distinct: i = 27 gives "Family Bb" and i = 299 gives "Family
    // Nl".
    for (int i = 0; i < 300; ++i)
        desktop.push_back({u"Family " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                               std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                           false});
    desktop.push_back({u"Zen Kaku Gothic", true});
    const std::vector<std::u16string> offered = font_enumeration_order(desktop);
    // 300 plain families, the flagged one, and Tahoma, which this desktop does not list.
    ASSERT_EQ(offered.size(), 302u);
    EXPECT_EQ(offered[0], u"Tahoma");
    EXPECT_EQ(offered[1], u"Zen Kaku Gothic");
}

}  // namespace
