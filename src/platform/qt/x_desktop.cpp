// The X display asked directly, before Qt makes the application (Qt takes
// its scale factor only then).
#include "platform/qt/x_desktop.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform_qt {
namespace {

// The first desktop's work area height from _NET_WORKAREA (x, y, width,
// height per desktop), or 0 when the window manager sets none.
int work_area_height(xcb_connection_t* connection, xcb_window_t root)
{
    static const char NAME[] = "_NET_WORKAREA";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof NAME - 1, NAME), nullptr);
    if (atom == nullptr)
        return 0;
    const xcb_atom_t work_area = atom->atom;
    std::free(atom);
    if (work_area == XCB_ATOM_NONE)
        return 0;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, work_area, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    int height = 0;
    if (property != nullptr && property->format == 32 && xcb_get_property_value_length(property) >= 16) {
        std::uint32_t values[4];
        std::memcpy(values, xcb_get_property_value(property), sizeof values);
        height = values[3] <= 0xFFFF ? static_cast<int>(values[3]) : 0;
    }
    std::free(property);
    return height;
}

}  // namespace

XDesktop::XDesktop()
{
    connection_ = xcb_connect(nullptr, &screen_number_);
    if (connection_ != nullptr && xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
}

XDesktop::~XDesktop()
{
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

int XDesktop::available_height() const
{
    if (connection_ == nullptr)
        return 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_number_ && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return 0;
    const int height = work_area_height(connection_, screens.data->root);
    return height > 0 ? height : screens.data->height_in_pixels;
}

}  // namespace platform_qt
