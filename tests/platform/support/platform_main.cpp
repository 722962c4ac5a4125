// GUI tests (platform and program) share one started platform per process,
// on a station of their own, so that parallel test processes do not see each
// other's windows or foreground.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/user/platform_start.h"
#include "support/private_station.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string station = use_private_station();
    start_platform(argc, argv);
    int result = RUN_ALL_TESTS();
    stop_platform();
    remove_private_station(station);
    return result;
}
