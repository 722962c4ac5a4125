// The device screen's default scale: a third to a half of the desktop's
// available height, in whole steps.
#include <gtest/gtest.h>

#include "platform/user/device_scale.h"

namespace {

TEST(DeviceScale, TheScreenTakesAThirdToAHalfOfTheDesktopInWholeSteps)
{
    struct Case {
        int available_height;
        int scale;
    };
    const Case cases[] = {
        {0, 1},    {-5, 1},   {480, 1},      {700, 1},  {1040, 1},  // 320 rows, the nearest a third allows
        {1080, 1}, {1200, 2}, {1440, 2},     {1600, 2}, {2160, 3},  // 4K: 960 rows, between a third and a half
        {2880, 3}, {4320, 5}, {100000, 105},
    };
    for (const Case& c : cases)
        EXPECT_EQ(device_scale_for_desktop(c.available_height), c.scale) << c.available_height;
}

}  // namespace
