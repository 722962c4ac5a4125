/*
 * Turns the entry found for a word into a small HTML page. quick_check_entry fills a plain buffer
 * of QUICK_ENTRY_UNITS units; format_quick_check_html escapes that text and the face name before
 * they enter the template.
 */
#include "page_text/quick_check_text.h"

#include <iterator>
#include <optional>

#include "page_text/entry_locator.h"
#include "page_text/html_escape.h"
#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

constexpr WCHAR HTML_TEMPLATE[] =
    u"<html><body><font face=\"%s\" size=%d>%s <br><input type=button name='cmd:10' value='Ok'></body></html>";
// Face names hold at most 31 units and the NUL.
constexpr std::size_t FACE_UNITS = 32;

}  // namespace

std::size_t copy_cut(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count)
{
    if (capacity == 0)
        return 0;
    std::size_t length = count;
    if (length > capacity - 1) {
        length = capacity - 1;
        // A cut must not split a surrogate pair: with capacity 5 and a pair at src[3] and src[4],
        // only three units are copied.
        if (length > 0 && is_high_surrogate(src[length - 1]))
            --length;
    }
    for (std::size_t i = 0; i < length; ++i)
        dst[i] = src[i];
    dst[length] = 0;
    return length;
}

void quick_check_entry(WCHAR* entry, const WCHAR* page, const WCHAR* word)
{
    entry[0] = 0;
    if (std::optional<EntryRange> range = locate_entry(page, word))
        copy_cut(entry, QUICK_ENTRY_UNITS, page + range->start, static_cast<std::size_t>(range->end - range->start));
    // Covers both a word without a match and an empty range, as an empty page gives for an empty
    // word.
    if (entry[0] == 0)
        wide_copy(entry, QUICK_ENTRY_UNITS, u"no word");
}

void format_quick_check_html(WCHAR* html, std::size_t capacity, const WCHAR* face_name, int size, const WCHAR* entry)
{
    // A face name longer than a face name can be is cut as the system cuts it.
    WCHAR short_face[FACE_UNITS];
    wide_copy(short_face, FACE_UNITS, face_name);
    // Sized for the worst case: 31 quotes take 31 * 6 + 1 = 187 of the 192 units.
    WCHAR face[FACE_UNITS * HTML_ESCAPE_GROWTH];
    WCHAR text[QUICK_ENTRY_UNITS * HTML_ESCAPE_GROWTH];
    html_escape(face, std::size(face), short_face);
    html_escape(text, std::size(text), entry);
    wide_format(html, capacity, HTML_TEMPLATE, face, size, text);
}
