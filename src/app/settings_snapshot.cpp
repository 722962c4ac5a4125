/*
 * Refreshes the MainFrame's copy of the settings and what depends on it. Each call makes a new
 * Settings object, copies the font fields, gives both views new fonts, copies the options and
 * finally rebuilds the navigation-bar icon from them.
 */
#include "app/settings_snapshot.h"

#include "app/main_frame.h"
#include "app/nav_bar_icon.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_api.h"
#include "platform/user/windows.h"
#include "settings/record_fields.h"
#include "settings/settings.h"

namespace {

LOGFONTW view_font(std::int32_t height, const WCHAR* face_name)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfCharSet = SHIFTJIS_CHARSET;
    wide_copy(font.lfFaceName, LF_FACESIZE, face_name);
    return font;
}

// The old font is deleted only once the control has the new one.
void replace_font(HWND control, HFONT& current, const LOGFONTW& wanted)
{
    HFONT created = CreateFontIndirectW(&wanted);
    // If no font can be made, the control keeps its old one and the handle stays valid for the
    // next call.
    if (created == nullptr)
        return;
    HFONT previous = current;
    current = created;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(created), 0);
    if (previous != nullptr)
        DeleteObject(previous);
}

}  // namespace

void apply_settings(MainFrame& frame)
{
    Settings settings;
    copy_font_fields_out(settings, frame.fonts);

    // Reads the fields copied just above, so the copy must come first. The quick-check font is
    // only stored here.
    replace_font(frame.search_box.window, frame.search_box.font,
                 view_font(frame.fonts.index_font_size, frame.fonts.index_font_name));
    replace_font(frame.result_view.window, frame.result_view.font,
                 view_font(frame.fonts.result_font_size, frame.fonts.result_font_name));

    copy_option_fields_out(settings, frame.options);

    // While the Settings object still holds Setting.dat, as every step here.
    update_nav_icon(frame);
}
