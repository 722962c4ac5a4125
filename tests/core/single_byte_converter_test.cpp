#include <gtest/gtest.h>

#include <vector>

#include "encoding/single_byte_converter.h"

namespace {

TEST(SingleByteConverter, WidensEveryByteAndAddsTwoNuls)
{
    std::vector<unsigned char> src(256);
    for (int b = 0; b < 256; ++b)
        src[b] = static_cast<unsigned char>(b);
    std::vector<WCHAR> dst(src.size() + 2, 0x5555);
    SingleByteConverter().decode(dst.data(), src.data(), 256);
    for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(dst[b], b);  // 0x80 stays U+0080, 0xE9 is U+00E9
        ASSERT_EQ(dst[b], single_byte_tables[b]);
    }
    EXPECT_EQ(dst[256], 0);
    EXPECT_EQ(dst[257], 0);
}

TEST(SingleByteConverter, CountAloneDrivesIt)
{
    const unsigned char src[] = {'A', 0x00, 'B', 0x0D, 0x0A};
    std::vector<WCHAR> dst(5, 0x5555);
    // Three units and two zeros fill all five places: the 0x00 inside the count does not stop it,
    // and the CR LF beyond it stays out.
    SingleByteConverter().decode(dst.data(), src, 3);
    EXPECT_EQ(dst, (std::vector<WCHAR>{'A', 0, 'B', 0, 0}));
    for (int count : {0, -1}) {
        std::vector<WCHAR> two(2, 0x5555);
        SingleByteConverter().decode(two.data(), src, count);
        EXPECT_EQ(two, (std::vector<WCHAR>{0, 0})) << count;
    }
}

// Long text is widened in fixed-size steps and the rest a unit at a time:
// counts around the step's edges must give the table's units, end in two
// NULs and write nothing further.
TEST(SingleByteConverter, EveryCountAroundTheStepsGivesTheTablesUnits)
{
    for (int count : {1, 15, 16, 31, 32, 33, 63, 64, 65, 97, 1000}) {
        std::vector<unsigned char> src(count);
        for (int i = 0; i < count; ++i)
            src[i] = static_cast<unsigned char>(i * 37 + 11);
        std::vector<WCHAR> dst(count + 3, 0x5555);
        SingleByteConverter().decode(dst.data(), src.data(), count);
        std::vector<WCHAR> expected(count + 3);
        for (int i = 0; i < count; ++i)
            expected[i] = single_byte_tables[src[i]];
        expected[count + 2] = 0x5555;
        EXPECT_EQ(dst, expected) << count;
    }
}

}  // namespace
