/*
 * Rewrites line breaks in one pass that looks at most one unit past a CR.
 */
#include "kelmo-dict/line_breaks.h"

std::u16string lf_line_breaks(std::u16string_view text)
{
    std::u16string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            lines += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

std::u16string entry_text(std::u16string_view entry)
{
    // Must come before the conversion, which would turn this CR into a trailing LF.
    if (!entry.empty() && entry.back() == u'\r')
        entry.remove_suffix(1);
    return lf_line_breaks(entry);
}
