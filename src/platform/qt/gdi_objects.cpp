// GDI handles on Qt: fonts from LOGFONTW through the desktop's font
// matching, stock brushes, device contexts, and bitmaps and icons from the
// program's resources.
#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/base/wide_string.h"
#include "platform/gdi/font_family_order.h"
#include "platform/gdi/gdi_api.h"
#include "platform/qt/gdi_objects.h"
#include "platform/user/resource_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Hands out GDI handles that are really addresses of heap-allocated GdiObject records. Fonts,
// bitmaps, icons and device contexts are built on the stack and pass through make_object, which
// enters them in this set; gdi_object accepts a handle only if it is in the set or is one of the
// two stock brushes. DeleteObject takes the record out and frees it, and DestroyIcon and ReleaseDC
// end there after checking the kind. Font creation and enumeration work on the desktop's families
// as Qt reports them, and the resource loaders turn raw resource bytes into pixmaps.
std::unordered_set<GdiObject*>& live_objects()
{
    static std::unordered_set<GdiObject*> objects;
    return objects;
}

// The caller gets the handle and has to give it back through DeleteObject or one of the calls that
// lead to it; nothing here frees a record by itself.
GdiObject* make_object(GdiObject object)
{
    auto* made = new GdiObject(std::move(object));
    live_objects().insert(made);
    return made;
}

GdiObject* stock_brush(int which)
{
    // The stock brushes have static storage and are never in live_objects. Their last member marks
    // them as stock, which makes DeleteObject refuse them rather than call delete on them.
    static GdiObject white{GdiKind::brush, {}, {}, Qt::white, nullptr, true};
    static GdiObject black{GdiKind::brush, {}, {}, Qt::black, nullptr, true};
    return which == BLACK_BRUSH ? &black : &white;
}

QString face_name(const WCHAR* face, std::size_t capacity)
{
    std::size_t n = 0;
    // A name that fills the whole array has no terminator, so the count also stops at the
    // capacity.
    while (n < capacity && face[n] != 0)
        ++n;
    return QString::fromUtf16(face, static_cast<qsizetype>(n));
}

// Returns null when the resource is not found and then leaves size untouched, which is why callers
// start it at 0.
const void* resource_data(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD* size)
{
    HRSRC found = FindResourceW(instance, name, type);
    if (found == nullptr)
        return nullptr;
    *size = SizeofResource(instance, found);
    return LockResource(LoadResource(instance, found));
}

// The desktop's Japanese face, a proportional one where there is one (it
// reads better than a fixed-pitch face; "i" narrower than "M" tells).
const QString& japanese_family()
{
    static const QString chosen = [] {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        for (const QString& family : japanese) {
            QFont font(family);
            font.setPixelSize(16);
            QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(QLatin1Char('i')) < metrics.horizontalAdvance(QLatin1Char('M')))
                return family;
        }
        // Reached when no family has an "i" narrower than its "M": the first Japanese face is
        // taken, or an empty name if the desktop has none, which CreateFontIndirectW then leaves
        // out.
        return japanese.isEmpty() ? QString() : japanese.front();
    }();
    return chosen;
}

// An unset value means the desktop's real families. A list that is set but empty is different: the
// enumeration then finds nothing.
std::optional<std::vector<std::u16string>>& fake_families()
{
    static std::optional<std::vector<std::u16string>> families;
    return families;
}

// Worked out once: the desktop's families do not change under a running
// program often enough to pay for asking Qt on every dialog.
const std::vector<std::u16string>& desktop_families()
{
    static const std::vector<std::u16string> ordered = [] {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        std::vector<DesktopFamily> found;
        // Each family carries a flag telling whether it is also among the Japanese ones;
        // font_enumeration_order settles the order from these pairs.
        for (const QString& name : QFontDatabase::families())
            found.push_back({name.toStdU16String(), japanese.contains(name)});
        return font_enumeration_order(found);
    }();
    return ordered;
}

const std::vector<std::u16string>& enumerated_families()
{
    return fake_families() ? *fake_families() : desktop_families();
}

}  // namespace

// Passing no value returns to the desktop's families. Must not be called from an EnumFontFamiliesW
// callback, since that loop may be walking the very list replaced here.
void set_enumerated_families(std::optional<std::vector<std::u16string>> families)
{
    fake_families() = std::move(families);
}

GdiObject* gdi_object(const void* handle)
{
    // The handle is only compared as an address, never read, until it is found. Null and already
    // deleted handles therefore come back as null instead of being followed.
    auto* object = static_cast<GdiObject*>(const_cast<void*>(handle));
    if (object == stock_brush(WHITE_BRUSH) || object == stock_brush(BLACK_BRUSH))
        return object;
    return live_objects().count(object) != 0 ? object : nullptr;
}

GdiObject* font_object(HFONT font)
{
    GdiObject* object = gdi_object(font);
    // A live handle may be of another kind, so the kind is checked before anyone uses the font
    // member.
    return object != nullptr && object->kind == GdiKind::font ? object : nullptr;
}

GdiObject* image_object(const void* handle)
{
    GdiObject* object = gdi_object(handle);
    return object != nullptr && (object->kind == GdiKind::bitmap || object->kind == GdiKind::icon) ? object : nullptr;
}

QColor brush_color(HBRUSH brush)
{
    GdiObject* object = gdi_object(brush);
    // A null, unknown or non-brush handle falls back to white.
    return object != nullptr && object->kind == GdiKind::brush ? object->color : QColor(Qt::white);
}

HBITMAP make_bitmap(const QPixmap& pixmap)
{
    GdiObject object;
    object.kind = GdiKind::bitmap;
    object.pixmap = pixmap;
    return reinterpret_cast<HBITMAP>(make_object(std::move(object)));
}

HICON make_icon(const QPixmap& pixmap)
{
    GdiObject object;
    object.kind = GdiKind::icon;
    object.pixmap = pixmap;
    return reinterpret_cast<HICON>(make_object(std::move(object)));
}

}  // namespace platform_qt

using namespace platform_qt;

HGDIOBJ GetStockObject(int which)
{
    // stock_brush answers white for whatever is not black, so other stock numbers are turned away
    // here.
    return (which == WHITE_BRUSH || which == BLACK_BRUSH) ? stock_brush(which) : nullptr;
}

HFONT CreateFontIndirectW(const LOGFONTW* logfont)
{
    if (logfont == nullptr)
        return nullptr;
    QFont font;
    QString face = face_name(logfont->lfFaceName, LF_FACESIZE);
    QStringList families;
    // The order of the list is the order of preference: the named face first, then the Japanese
    // one added below.
    if (!face.isEmpty())
        families << face;
    if (logfont->lfCharSet == SHIFTJIS_CHARSET) {
        // Let the matching prefer a face with Japanese glyphs over the
        // default when the named face is missing.
        if (const QString& japanese = japanese_family(); !japanese.isEmpty())
            families << japanese;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // Setting.dat may hold any 32-bit height, INT_MIN included: work in 64
    // bits, and keep the font to a size the desktop can still draw (a few
    // times the device screen's height is more than any text needs).
    constexpr std::int64_t LARGEST_FONT_PIXELS = 1024;
    const std::int64_t height = logfont->lfHeight;
    if (height < 0) {
        // A negative height gives the em size directly. For -2147483648 the negation does not fit
        // in 32 bits but does in 64, and the result is then held at 1024.
        font.setPixelSize(static_cast<int>(std::min(-height, LARGEST_FONT_PIXELS)));
    } else if (height > 0) {
        // A positive height is the cell (ascent plus descent); Qt sizes the em.
        const std::int64_t cell = std::min(height, LARGEST_FONT_PIXELS);
        // The font is first set to the cell height to measure it, then scaled down in proportion.
        // If a cell of 16 gives a font 20 pixels high, the em becomes 16 * 16 / 20 = 12. The lower
        // bound of 1 matters because Qt rejects a pixel size of 0.
        font.setPixelSize(static_cast<int>(cell));
        QFontMetrics metrics(font);
        if (metrics.height() > 0)
            font.setPixelSize(
                static_cast<int>(std::clamp<std::int64_t>(cell * cell / metrics.height(), 1, LARGEST_FONT_PIXELS)));
    } else {
        // A height of 0 asks for a default size.
        font.setPixelSize(12);
    }
    // Weights are reduced to two steps: 700 and above is bold, and 600 still comes out normal.
    if (logfont->lfWeight >= FW_BOLD)
        font.setBold(true);
    font.setItalic(logfont->lfItalic != 0);
    font.setUnderline(logfont->lfUnderline != 0);
    font.setStrikeOut(logfont->lfStrikeOut != 0);
    GdiObject object;
    object.kind = GdiKind::font;
    object.font = font;
    return reinterpret_cast<HFONT>(make_object(std::move(object)));
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = gdi_object(handle);
    // A second delete of the same handle finds nothing in the set and returns FALSE.
    if (object == nullptr || object->stock)
        return FALSE;
    live_objects().erase(object);
    delete object;
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    GdiObject* object = image_object(icon);
    // image_object lets bitmaps through as well, so the icon kind is checked again and a bitmap
    // handle is refused.
    return object != nullptr && object->kind == GdiKind::icon ? DeleteObject(icon) : FALSE;
}

// Each call makes a new record, even for the same window, so each needs its own ReleaseDC.
HDC GetDC(HWND window)
{
    GdiObject object;
    object.kind = GdiKind::device_context;
    object.window = window;
    return reinterpret_cast<HDC>(make_object(std::move(object)));
}

int ReleaseDC(HWND, HDC dc)
{
    GdiObject* object = gdi_object(dc);
    if (object == nullptr || object->kind != GdiKind::device_context)
        return 0;
    return DeleteObject(dc);
}

int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW callback, LPARAM data)
{
    if (callback == nullptr)
        return 0;
    // Stays 1 when no family matches and the callback is never called.
    int result = 1;
    for (const std::u16string& face : enumerated_families()) {
        // A null or empty family name asks for all families, otherwise only matching ones are
        // reported.
        if (family != nullptr && family[0] != 0 && wide_compare(face.c_str(), family) != 0)
            continue;
        LOGFONTW logfont{};
        wide_copy(logfont.lfFaceName, LF_FACESIZE, face.c_str());
        logfont.lfWeight = FW_NORMAL;
        logfont.lfCharSet = DEFAULT_CHARSET;
        QFont font(QString::fromStdU16String(face));
        font.setPixelSize(12);
        QFontMetrics metrics(font);
        TEXTMETRICW text_metrics{};
        text_metrics.tmHeight = metrics.height();
        text_metrics.tmAscent = metrics.ascent();
        text_metrics.tmDescent = metrics.descent();
        text_metrics.tmAveCharWidth = metrics.averageCharWidth();
        text_metrics.tmMaxCharWidth = metrics.maxWidth();
        text_metrics.tmWeight = FW_NORMAL;
        // The height reported is the positive cell height of the face at 12 pixels, which
        // CreateFontIndirectW reads as a cell height too if the callback passes the LOGFONTW on.
        logfont.lfHeight = text_metrics.tmHeight;
        result = callback(&logfont, &text_metrics, TRUETYPE_FONTTYPE, data);
        // The callback ends the enumeration by returning 0, and its last result becomes the return
        // value.
        if (result == 0)
            break;
    }
    return result;
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    DWORD size = 0;
    const auto* dib = static_cast<const unsigned char*>(resource_data(instance, name, RT_BITMAP, &size));
    // The fields copied below reach up to byte 36, so a shorter resource is refused before they
    // are read.
    if (dib == nullptr || size < 40)
        return nullptr;
    // A resource bitmap lacks the file header; give it one so Qt reads it.
    DWORD header_size = 0;
    std::memcpy(&header_size, dib, 4);
    WORD bit_count = 0;
    std::memcpy(&bit_count, dib + 14, 2);
    DWORD colors_used = 0;
    std::memcpy(&colors_used, dib + 32, 4);
    if (header_size > size)
        return nullptr;
    // Up to 8 bits per pixel a colour table of 4-byte entries follows the header, and a count of 0
    // means the full table. An 8-bit image with a 40-byte header and count 0 has 256 * 4 = 1024
    // bytes of colours, so its pixels start at 14 + 40 + 1024 = 1078.
    DWORD palette = bit_count <= 8 ? (colors_used != 0 ? colors_used : (1u << bit_count)) * 4 : 0;
    DWORD offset = 14 + header_size + palette;
    QByteArray file;
    file.reserve(static_cast<qsizetype>(size + 14));
    // The 14 bytes are the "BM" mark, the total size, four reserved zero bytes and the offset of
    // the pixels, in that order; the resource follows unchanged.
    file.append("BM", 2);
    DWORD total = size + 14;
    file.append(reinterpret_cast<const char*>(&total), 4);
    file.append(4, '\0');
    file.append(reinterpret_cast<const char*>(&offset), 4);
    file.append(reinterpret_cast<const char*>(dib), static_cast<qsizetype>(size));
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return nullptr;
    return make_bitmap(QPixmap::fromImage(image));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    DWORD size = 0;
    const void* data = resource_data(instance, name, RT_GROUP_ICON, &size);
    if (data == nullptr || size == 0)
        return nullptr;
    // fromRawData does not copy, so the resource bytes must stay in place until the reader is
    // done, which is before this function returns.
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    // The largest image of the group is the icon's own size.
    QImage best;
    do {
        QImage image = reader.read();
        // The strict comparison keeps the first of several images of equal width. An image that
        // fails to decode is passed over, and best stays null only if none could be read.
        if (!image.isNull() && image.width() > best.width())
            best = image;
    } while (reader.jumpToNextImage());
    if (best.isNull())
        return nullptr;
    return make_icon(QPixmap::fromImage(best));
}
