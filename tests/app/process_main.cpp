// The process tests and the kelmo processes they start share a station of
// their own, through which the tests find and drive the windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/user/platform_start.h"
#include "support/private_station.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    std::string station = use_private_station();
    // The started programs show their windows on the display; this process
    // only needs the station.
    const char* display_platform = std::getenv("QT_QPA_PLATFORM");
    setenv("KELMO_TEST_CHILD_PLATFORM", display_platform != nullptr ? display_platform : "xcb", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    start_platform(argc, argv);
    int result = RUN_ALL_TESTS();
    stop_platform();
    remove_private_station(station);
    return result;
}
