/*
 * Converts line breaks in one pass over the text, and maps indices by walking the single-break
 * text, counting two units for a separator and one for anything else. Nothing is cached, so each
 * mapping costs time in proportion to the index.
 */
#include "platform/user/crlf_text.h"

std::u16string to_single_breaks(std::u16string_view text, char16_t separator)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            out.push_back(separator);
            // Skips the LF of a pair so that it gives one separator; LF followed by CR gives two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.push_back(separator);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string to_crlf_breaks(std::u16string_view text, char16_t separator)
{
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == separator) {
            out.push_back(u'\r');
            out.push_back(u'\n');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::size_t single_index_of(std::u16string_view single, char16_t separator, std::size_t crlf_index)
{
    std::size_t crlf = 0;
    for (std::size_t i = 0; i < single.size(); ++i) {
        // With "a|b" and separator '|', index 2 lies between CR and LF: the count goes 0, 1, 3,
        // and 3 >= 2 returns 2, the 'b'.
        if (crlf >= crlf_index)
            return i;
        crlf += single[i] == separator ? 2 : 1;
    }
    return single.size();
}

std::size_t crlf_index_of(std::u16string_view single, char16_t separator, std::size_t single_index)
{
    std::size_t crlf = 0;
    // An index past the end gives the full CR LF length.
    for (std::size_t i = 0; i < single.size() && i < single_index; ++i)
        crlf += single[i] == separator ? 2 : 1;
    return crlf;
}
