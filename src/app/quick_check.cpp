/*
 * Carries a word from the clipboard to a notification bubble. quick_check_paste copies the word
 * and stops with a message box if no Dictionary is open; show_quick_check then goes from page to
 * entry to HTML, each step filling a fixed-size local buffer that the next one reads.
 */
#include "app/quick_check.h"

#include "app/main_frame.h"
#include "dictionary/dictionary.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"

namespace {

// The clipboard's Unicode text, cut to the word's capacity; false when the
// clipboard cannot be opened or holds no text.
bool take_clipboard_word(HWND owner, WCHAR* word)
{
    if (!OpenClipboard(owner))
        return false;
    bool taken = false;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT))) {
            // The copy is made before CloseClipboard, because the memory belongs to the clipboard
            // and the pointer may not be used after closing.
            copy_cut(word, QUICK_WORD_UNITS, text, wide_length(text));
            taken = true;
        }
    }
    CloseClipboard();
    return taken;
}

}  // namespace

void quick_check_paste(MainFrame& frame)
{
    WCHAR word[QUICK_WORD_UNITS];
    // On failure the word is still uninitialised, so nothing below may read it.
    if (!take_clipboard_word(frame.main_window, word))
        return;
    if (frame.dictionary == nullptr) {
        MessageBoxW(nullptr, u"No Dictionary Selected", u"Error", MB_ICONERROR);
        return;
    }
    show_quick_check(frame, word);
}

void show_quick_check(MainFrame& frame, const WCHAR* word)
{
    const WCHAR* page = frame.result_view.look_up(word);
    if (page == nullptr)
        return;
    WCHAR entry[QUICK_ENTRY_UNITS];
    quick_check_entry(entry, page, word);

    WCHAR html[QUICK_HTML_UNITS];
    format_quick_check_html(html, QUICK_HTML_UNITS, frame.fonts.quick_font_name, frame.fonts.quick_font_size, entry);

    SHNOTIFICATIONDATA data{};
    data.cbStruct = SHNOTIFICATIONDATA_HANDHELD_SIZE;
    // The identifier and clsid together name the bubble; MainFrame's destructor passes the same
    // pair to remove it.
    data.dwID = QUICK_CHECK_NOTIFICATION_ID;
    data.npPriority = SHNP_INFORM;
    data.csDuration = 20;
    data.hicon = nullptr;
    data.grfFlags = 0;
    data.clsid = quick_check_notification_class();
    data.hwndSink = nullptr;
    data.pszHTML = html;
    data.pszTitle = u"Kelmo Window";
    data.lParam = 0;
    SHNotificationAdd(&data);
}
