// The X display as another program sees it: a plain window of our own that
// covers the screen, the stacking of the top-level windows, and which rows
// of the screen show a colour.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class XScreen {
public:
    XScreen();  // connects to $DISPLAY
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // Maps a white window over the whole screen, on top of what is there.
    void cover();
    struct Area {
        int x, y, width, height;
        std::uint32_t window;
    };
    // The mapped top-level windows, bottom first.
    std::vector<Area> windows();
    int width() const { return width_; }
    int height() const { return height_; }
    // Runs of screen rows, [first, last], that hold at least `least` pixels
    // of exactly this colour (0xRRGGBB).
    std::vector<std::pair<int, int>> rows_showing(std::uint32_t colour, int least);

private:
    struct xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    int width_ = 0, height_ = 0;
    std::uint32_t cover_ = 0;
};
