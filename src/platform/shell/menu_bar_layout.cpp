/*
 * Decodes a menu-bar resource from raw bytes into a MenuBarLayout, checking the button count
 * against the size before any button is read.
 */
#include "platform/shell/menu_bar_layout.h"

#include "platform/base/byte_order.h"

namespace {

WORD word_at(const BYTE* bytes, std::size_t index)
{
    return load_u16le(bytes + 2 * index);
}

}  // namespace

bool parse_menu_bar_layout(const void* data, std::size_t size, MenuBarLayout* layout)
{
    if (data == nullptr || layout == nullptr)
        return false;
    const auto* bytes = static_cast<const BYTE*>(data);
    // An odd last byte is dropped: 33 bytes give 16 words, enough for two buttons.
    const std::size_t words = size / 2;
    // Header: menu id, button count.
    if (words < 2)
        return false;
    const std::size_t count = word_at(bytes, 1);
    // Buttons: seven words each.
    if ((words - 2) / 7 < count)
        return false;
    // Written only after both size checks, so a failed parse leaves the caller's layout untouched.
    layout->menu_id = word_at(bytes, 0);
    layout->buttons.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + 7 * i;
        // Word 5 is skipped; button 1 starts at word 9, its popup_index at 15.
        layout->buttons.push_back({word_at(bytes, at), word_at(bytes, at + 1), word_at(bytes, at + 2),
                                   word_at(bytes, at + 3), word_at(bytes, at + 4), word_at(bytes, at + 6)});
    }
    return true;
}
