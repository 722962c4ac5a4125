#include "platform/user/device_scale.h"

#include "platform/user/device_geometry.h"

int device_scale_for_desktop(int available_height)
{
    const int low = available_height / 3, high = available_height / 2;
    // How far a screen of this height lies outside [low, high].
    auto miss = [low, high](int height) { return height < low ? low - height : height > high ? height - high : 0; };
    int best = 1;
    for (int scale = 2; SCREEN_HEIGHT * (scale - 1) <= high; ++scale)
        if (miss(SCREEN_HEIGHT * scale) < miss(SCREEN_HEIGHT * best))
            best = scale;
    return best;
}
