// The clipboard functions on the desktop's clipboard. The desktop keeps LF
// line breaks; the program sees CR LF.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/clipboard_text.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/crlf_text.h"

namespace platform_qt {
namespace {

// The open flag belongs to this program alone and does not lock the desktop's clipboard, whose
// text can change while it is set.
struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    std::u16string handed_out;  // what GetClipboardData returned, until closed
};

ClipboardState& state()
{
    static ClipboardState instance;
    return instance;
}

// Gives nullptr while there is no Qt application object, as QGuiApplication::clipboard() needs
// one.
QClipboard* desktop_clipboard()
{
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

bool clipboard_has_text()
{
    QClipboard* clipboard = desktop_clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return data != nullptr && data->hasText();
}

std::u16string clipboard_text()
{
    QClipboard* clipboard = desktop_clipboard();
    if (clipboard == nullptr)
        return {};
    // Breaks are first reduced to LF, so that text already holding CR LF does not get a second CR.
    return to_crlf_breaks(to_single_breaks(clipboard->text().toStdU16String(), u'\n'), u'\n');
}

void set_clipboard_text(const std::u16string& text)
{
    if (QClipboard* clipboard = desktop_clipboard())
        clipboard->setText(QString::fromStdU16String(to_single_breaks(text, u'\n')));
}

}  // namespace platform_qt

using namespace platform_qt;

// A second open fails until CloseClipboard, even for the same owner.
BOOL OpenClipboard(HWND owner)
{
    if (state().open || desktop_clipboard() == nullptr)
        return FALSE;
    state().open = true;
    state().owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!state().open)
        return FALSE;
    state().open = false;
    state().owner = nullptr;
    state().handed_out.clear();
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!state().open)
        return FALSE;
    // Relies on OpenClipboard having refused to open without a desktop clipboard.
    desktop_clipboard()->clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return format == CF_UNICODETEXT && clipboard_has_text() ? TRUE : FALSE;
}

// The pointer leads into handed_out, so the caller must not free it, and it is good only until the
// next successful call or CloseClipboard.
HANDLE GetClipboardData(UINT format)
{
    if (!state().open || format != CF_UNICODETEXT || !clipboard_has_text())
        return nullptr;
    state().handed_out = clipboard_text();
    return state().handed_out.data();
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!state().open || format != CF_UNICODETEXT || data == nullptr)
        return nullptr;
    // The handle is read directly as NUL-terminated text and copied; the caller's memory is
    // neither kept nor freed here.
    set_clipboard_text(static_cast<const WCHAR*>(data));
    return data;
}
