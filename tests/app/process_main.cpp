// The process tests join a station of their own, so that only the kelmo
// processes they start can answer, and drive them through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/user/platform_start.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    char runtime[] = "/tmp/kelmo-process-test-XXXXXX";
    if (mkdtemp(runtime) == nullptr)
        return 1;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    // The started programs show their windows on the display; this process
    // only needs the station.
    const char* display_platform = std::getenv("QT_QPA_PLATFORM");
    setenv("KELMO_TEST_CHILD_PLATFORM", display_platform != nullptr ? display_platform : "xcb", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    start_platform(argc, argv);
    int result = RUN_ALL_TESTS();
    stop_platform();
    std::system((std::string("rm -rf ") + runtime).c_str());
    return result;
}
