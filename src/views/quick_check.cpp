/*
 * Turns the clipboard's text into a notification bubble holding one dictionary entry. The text is
 * cut to a word and looked up into the ResultView's page buffer; the entry is located there,
 * copied out, escaped and set into an HTML template. The lookup overwrites the page that searches
 * use too.
 */
#include "views/quick_check.h"

#include <iterator>
#include <optional>

#include "app/main_frame.h"
#include "dictionary/dictionary.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "platform/shell/shell_api.h"
#include "platform/user/windows.h"
#include "views/entry_locator.h"
#include "views/html_escape.h"

namespace {

// The arguments must come in this order: face string, size number, entry string. Both strings must
// already be escaped, as the face stands inside a quoted attribute.
constexpr WCHAR HTML_TEMPLATE[] =
    u"<html><body><font face=\"%s\" size=%d>%s <br><input type=button name='cmd:10' value='Ok'></body></html>";

bool is_high_surrogate(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The clipboard's Unicode text, cut to the word's capacity; false when the
// clipboard cannot be opened or holds no text.
bool take_clipboard_word(HWND owner, WCHAR* word)
{
    if (!OpenClipboard(owner))
        return false;
    bool taken = false;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT))) {
            // The clipboard owns this memory, so the text is copied out before CloseClipboard.
            copy_cut(word, QUICK_WORD_UNITS, text, wide_length(text));
            taken = true;
        }
    }
    CloseClipboard();
    return taken;
}

}  // namespace

std::size_t copy_cut(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count)
{
    if (capacity == 0)
        return 0;
    std::size_t length = count;
    if (length > capacity - 1) {
        length = capacity - 1;
        // With capacity 257 and 300 units, length is first cut to 256; if src[255] is a high
        // surrogate, its other half would be lost, so only 255 units are copied.
        if (length > 0 && is_high_surrogate(src[length - 1]))
            --length;
    }
    for (std::size_t i = 0; i < length; ++i)
        dst[i] = src[i];
    dst[length] = 0;
    return length;
}

void format_quick_check_html(WCHAR* html, std::size_t capacity, const WCHAR* face_name, int size, const WCHAR* entry)
{
    WCHAR face[FACE_NAME_UNITS * HTML_ESCAPE_GROWTH];
    WCHAR text[QUICK_ENTRY_UNITS * HTML_ESCAPE_GROWTH];
    html_escape(face, std::size(face), face_name);
    html_escape(text, std::size(text), entry);
    wide_format(html, capacity, HTML_TEMPLATE, face, size, text);
}

void quick_check_paste(MainFrame& frame)
{
    WCHAR word[QUICK_WORD_UNITS];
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
    ResultView& view = frame.result_view;
    // The view has its own dictionary pointer, apart from the frame's one tested in
    // quick_check_paste; the page is null until `create` has allocated it.
    if (view.dictionary == nullptr || view.page == nullptr)
        return;
    // The page buffer changes; the text the ResultView shows is its own copy.
    view.dictionary->lookup(view.page, word);
    // locate_entry is given no length, so this NUL bounds the page.
    view.page[RESULT_PAGE_UNITS - 1] = 0;
    WCHAR entry[QUICK_ENTRY_UNITS] = {};
    if (std::optional<EntryRange> range = locate_entry(view.page, word))
        copy_cut(entry, QUICK_ENTRY_UNITS, view.page + range->start, static_cast<std::size_t>(range->end - range->start));
    // Covers both a word without a located range and a range that gave no text.
    if (entry[0] == 0)
        wide_copy(entry, QUICK_ENTRY_UNITS, u"no word");

    WCHAR html[QUICK_HTML_UNITS];
    format_quick_check_html(html, QUICK_HTML_UNITS, frame.quick_font_name, frame.quick_font_size, entry);

    SHNOTIFICATIONDATA data{};
    data.cbStruct = SHNOTIFICATIONDATA_HANDHELD_SIZE;
    data.dwID = frame.notification_id;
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
