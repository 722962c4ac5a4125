// Inside the Qt backend: what the X display tells before Qt starts.
#pragma once

struct xcb_connection_t;

namespace platform_qt {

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
