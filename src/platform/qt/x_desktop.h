// Inside the Qt backend: the X display asked directly, before Qt starts
// and beside it.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace platform_qt {

// The atom of this name; 0 when it does not exist yet, unless `create`.
std::uint32_t named_atom(xcb_connection_t* connection, const char* name, bool create = false);
// Reads up to `count` 32-bit values of the root window's property `name` of
// X type `type` into `values`; the count read (0 when it is not set).
int read_root_property(xcb_connection_t* connection, std::uint32_t root, const char* name, std::uint32_t type,
                       std::uint32_t* values, int count);

// A connection of its own to $DISPLAY. Keep it until Qt has connected: a
// connection made right after one was closed is refused now and then.
class XDesktop {
public:
    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // The height of the X screen's work area (the window manager's
    // _NET_WORKAREA, else the whole screen) in the display's pixels; 0
    // without a display to ask.
    int available_height() const;

private:
    xcb_connection_t* connection_ = nullptr;
    int screen_number_ = 0;
};

}  // namespace platform_qt
