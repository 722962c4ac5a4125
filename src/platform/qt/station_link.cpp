// Joining the user's station, so that windows are found and reached across
// processes. Until a station is joined, everything stays in this process.
#include "platform/qt/window_system.h"

namespace platform_qt {

bool join_station()
{
    return false;
}

void leave_station()
{
}

}  // namespace platform_qt
