// The X display asked directly, before Qt makes the application (Qt takes
// its scale factor only then).
#include "platform/qt/x_desktop.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform_qt {

// Waits for the server's reply. Without create the request is only-if-exists, so a name not yet
// interned comes back as atom 0; a failed request gives no reply and also yields 0.
std::uint32_t named_atom(xcb_connection_t* connection, const char* name, bool create)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, create ? 0 : 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const std::uint32_t found = atom != nullptr ? atom->atom : 0;
    std::free(atom);
    return found;
}

int read_root_property(xcb_connection_t* connection, std::uint32_t root, const char* name, std::uint32_t type,
                       std::uint32_t* values, int count)
{
    const std::uint32_t property_name = named_atom(connection, name);
    if (property_name == 0 || count <= 0)
        return 0;
    // The length is asked for in 32-bit units, so count goes in unchanged and the reply cannot
    // overrun values.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property_name, type, 0, static_cast<std::uint32_t>(count)),
        nullptr);
    int read = 0;
    // A property of another type comes back without data and reads as 0 values. The length is in
    // bytes: four CARDINALs give 16 / 4 = 4.
    if (property != nullptr && property->format == 32) {
        read = std::min(count, xcb_get_property_value_length(property) / 4);
        std::memcpy(values, xcb_get_property_value(property), static_cast<std::size_t>(read) * 4);
    }
    std::free(property);
    return read;
}

namespace {

// The first desktop's work area height from _NET_WORKAREA (x, y, width,
// height per desktop), or 0 when the window manager sets none.
int work_area_height(xcb_connection_t* connection, xcb_window_t root)
{
    std::uint32_t area[4];
    if (read_root_property(connection, root, "_NET_WORKAREA", XCB_ATOM_CARDINAL, area, 4) < 4)
        return 0;
    // A height above 65535 counts as unset, so the cast cannot turn negative.
    return area[3] <= 0xFFFF ? static_cast<int>(area[3]) : 0;
}

}  // namespace

XDesktop::XDesktop()
{
    connection_ = xcb_connect(nullptr, &screen_number_);
    // xcb_connect reports failure through an error state on the object it returns, which must
    // still be disconnected to free it.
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
    // For display ":0.1" screen_number_ is 1, so the iterator steps once.
    for (int i = 0; i < screen_number_ && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return 0;
    const int height = work_area_height(connection_, screens.data->root);
    return height > 0 ? height : screens.data->height_in_pixels;
}

}  // namespace platform_qt
