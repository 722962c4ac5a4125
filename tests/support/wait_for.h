// Waits, running the platform's loop, until a condition holds or the time is
// up; for tests whose other side is another process.
#pragma once

#include <QElapsedTimer>
#include <functional>

#include "platform/testing/testing.h"

inline bool wait_for(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        platform_testing::run_for(10);
    }
    return true;
}
