/*
 * Looks at an X screen through an xcb connection of its own, apart from the one Qt uses. The
 * constructor connects and keeps the root window and its size, on which the other methods depend.
 * If connecting fails, the object stays usable: cover() does nothing and the two queries return
 * empty lists. Each query asks the server afresh, so its result is a snapshot of that moment.
 */
#include "x_screen.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

XScreen::XScreen()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the state of the object it returns, and that object must
    // still be released.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr)
            xcb_disconnect(connection);
        return;
    }
    // The first screen of the display. The data belongs to the connection and is not freed here.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    connection_ = connection;
    root_ = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
}

XScreen::~XScreen()
{
    // Closing the connection also makes the server destroy the window that cover() made.
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

void XScreen::cover()
{
    if (connection_ == nullptr)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    cover_ = xcb_generate_id(connection_);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, cover_, root_, 0, 0, static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    xcb_map_window(connection_, cover_);
    // Requests wait in a buffer; without the flush the window might not appear until a later call.
    xcb_flush(connection_);
}

std::vector<XScreen::Area> XScreen::windows()
{
    std::vector<Area> found;
    if (connection_ == nullptr)
        return found;
    // The server lists the children in stacking order, bottom first, and the result keeps that
    // order.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
    if (tree == nullptr)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr);
        // A reply is null if the window went away after the tree was read; such a window is
        // skipped.
        if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            found.push_back({geometry->x, geometry->y, geometry->width, geometry->height, children[i]});
        // The caller owns xcb replies; free accepts null.
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

std::vector<std::pair<int, int>> XScreen::rows_showing(std::uint32_t colour, int least)
{
    std::vector<std::pair<int, int>> runs;
    if (connection_ == nullptr)
        return runs;
    xcb_get_image_cookie_t cookie =
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(height_), 0xFFFFFFFFu);
    xcb_get_image_reply_t* image = xcb_get_image_reply(connection_, cookie, nullptr);
    if (image == nullptr)
        return runs;
    // A 24-bit screen keeps 32 bits a pixel, blue in the lowest byte.
    const uint8_t* data = xcb_get_image_data(image);
    const std::size_t length = static_cast<std::size_t>(xcb_get_image_data_length(image));
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // Stops before a row that the reply does not hold in full.
    for (int y = 0; y < height_ && (static_cast<std::size_t>(y) + 1) * stride <= length; ++y) {
        int count = 0;
        for (int x = 0; x < width_; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
            // The unused top byte is masked off before comparing.
            if ((pixel & 0xFFFFFFu) == colour)
                ++count;
        }
        if (count < least)
            continue;
        // Joins neighbouring rows: matches in rows 5, 6 and 9 give {5, 6} and {9, 9}.
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    std::free(image);
    return runs;
}
