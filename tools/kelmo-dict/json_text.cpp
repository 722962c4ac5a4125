/*
 * Walks UTF-16 text once and appends it as a quoted UTF-8 JSON literal, escaping quotes,
 * backslashes and control units and joining surrogate pairs.
 */
#include "kelmo-dict/json_text.h"

#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"

namespace {

void append_hex_escape(std::string& out, char16_t unit)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    // Takes four bits at a time from the top, so 0x1F gives 001f with its leading zeros.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

}  // namespace

void append_json_string(std::string& out, std::u16string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        switch (unit) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            append_hex_escape(out, unit);
        } else if (is_surrogate_pair_at(text, i)) {
            // Uses two units, so the index also steps over the low half, which would otherwise be
            // escaped again as a lone surrogate.
            append_utf8(out, combine_surrogates(unit, text[i + 1]));
            ++i;
        } else if (is_surrogate(unit)) {
            append_hex_escape(out, unit);
        } else {
            append_utf8(out, unit);
        }
    }
    out += '"';
}
