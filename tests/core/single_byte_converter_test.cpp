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
    SingleByteConverter().decode(dst.data(), src, 3);
    EXPECT_EQ(dst, (std::vector<WCHAR>{'A', 0, 'B', 0, 0}));
    for (int count : {0, -1}) {
        std::vector<WCHAR> two(2, 0x5555);
        SingleByteConverter().decode(two.data(), src, count);
        EXPECT_EQ(two, (std::vector<WCHAR>{0, 0})) << count;
    }
}

}  // namespace
