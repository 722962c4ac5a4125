// Font heights straight from Setting.dat: any 32-bit value makes a font of
// a size the desktop can draw.
#include <QFontMetrics>
#include <climits>
#include <gtest/gtest.h>

#include "platform/gdi/gdi_api.h"
#include "platform/qt/gdi_objects.h"

namespace {

TEST(FontHeight, EveryStoredHeightGivesADrawableFont)
{
    const LONG heights[] = {INT_MIN, INT_MIN + 1, -1'000'000, -46'341, -16,       -1,     0,
                            1,       16,          46'340,     46'341,  1'000'000, INT_MAX};
    for (LONG height : heights) {
        SCOPED_TRACE(height);
        LOGFONTW logfont{};
        logfont.lfHeight = height;
        HFONT font = CreateFontIndirectW(&logfont);
        ASSERT_NE(font, nullptr);
        const QFont& made = platform_qt::font_object(font)->font;
        EXPECT_GE(made.pixelSize(), 1);
        EXPECT_LE(made.pixelSize(), 1024);
        EXPECT_GT(QFontMetrics(made).height(), 0);
        DeleteObject(font);
    }
    // Ordinary sizes are not touched by the limit.
    LOGFONTW sixteen{};
    sixteen.lfHeight = -16;
    HFONT font = CreateFontIndirectW(&sixteen);
    EXPECT_EQ(platform_qt::font_object(font)->font.pixelSize(), 16);
    DeleteObject(font);
}

}  // namespace
