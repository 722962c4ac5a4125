// Inside the Qt backend: what GDI handles stand for.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/window_types.h"

namespace platform_qt {

enum class GdiKind { font, bitmap, icon, brush, device_context };

struct GdiObject {
    GdiKind kind = GdiKind::brush;
    QFont font;
    QPixmap pixmap;
    QColor color;
    HWND window = nullptr;
    bool stock = false;
};

GdiObject* gdi_object(const void* handle);
GdiObject* font_object(HFONT font);
GdiObject* image_object(const void* handle);  // bitmap or icon
QColor brush_color(HBRUSH brush);
HBITMAP make_bitmap(const QPixmap& pixmap);
HICON make_icon(const QPixmap& pixmap);
// Tests replace the families EnumFontFamiliesW offers (kept in the order
// given); nullopt gives the desktop's back.
void set_enumerated_families(std::optional<std::vector<std::u16string>> families);

}  // namespace platform_qt
