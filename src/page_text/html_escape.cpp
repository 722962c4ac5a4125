/*
 * Walks the text unit by unit, appending either the unit itself or its reference, and stops at the
 * first piece that does not fit.
 */
#include "page_text/html_escape.h"

namespace {

const WCHAR* reference_for(WCHAR unit)
{
    switch (unit) {
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'&': return u"&amp;";
    case u'"': return u"&quot;";
    case u'\'': return u"&#39;";
    default: return nullptr;
    }
}

}  // namespace

std::size_t html_escape(WCHAR* dst, std::size_t capacity, const WCHAR* text)
{
    if (capacity == 0)
        return 0;
    std::size_t written = 0;
    for (; *text != 0; ++text) {
        const WCHAR single[2] = {*text, 0};
        const WCHAR* piece = reference_for(*text);
        if (piece == nullptr)
            piece = single;
        std::size_t length = 0;
        while (piece[length] != 0)
            ++length;
        // One unit stays reserved for the NUL: with capacity 6, a four-unit reference fits after
        // one written unit (1 + 4 = 5) but ends the copy after two.
        if (written + length > capacity - 1)
            break;
        for (std::size_t i = 0; i < length; ++i)
            dst[written++] = piece[i];
    }
    dst[written] = 0;
    return written;
}
