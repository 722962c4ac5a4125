/*
 * Formats lookup results into one buffer and writes it to standard output in bulk. Each print adds
 * a result in the chosen form, then flushes once the buffer holds 64 KiB; the destructor writes
 * what is left. A failed write is remembered, so every later flush returns false too.
 */
#include "kelmo-dict/lookup_printer.h"

#include "kelmo-dict/host_files.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/line_breaks.h"
#include "platform/base/byte_order.h"
#include "platform/base/wide_string.h"

namespace {

constexpr std::size_t FLUSH_AT = 1 << 16;

}  // namespace

LookupPrinter::LookupPrinter(LookupOutput form, bool whole_page) : form_(form), whole_page_(whole_page) {}

LookupPrinter::~LookupPrinter()
{
    flush();
}

void LookupPrinter::print(std::u16string_view word, const WCHAR* page, const std::optional<EntryRange>& range,
                          LookupMatch match)
{
    // The page is measured only when it is printed: a lookup of many words
    // should not scan every page twice.
    std::u16string_view entry;
    // Without a range the entry stays an empty view, which the raw form prints as its terminator
    // alone.
    if (range)
        entry = std::u16string_view(page + range->start, range->end - range->start);
    const std::u16string_view whole = whole_page_ ? std::u16string_view(page, wide_length(page)) : entry;
    const std::u16string_view shown = whole_page_ ? whole : entry;
    switch (form_) {
    case LookupOutput::text: print_text(shown, range.has_value(), match); break;
    case LookupOutput::raw: print_raw(shown); break;
    case LookupOutput::json: print_json(word, range, match, entry, whole); break;
    }
    first_ = false;
    if (buffer_.size() >= FLUSH_AT)
        flush();
}

void LookupPrinter::print_text(std::u16string_view shown, bool found, LookupMatch match)
{
    // The blank line goes between results. A flag tells the first one, since the buffer is also
    // empty after a flush.
    if (!first_)
        buffer_ += '\n';
    // With whole_page a miss still prints its page, under the name of the match.
    if (!found && !whole_page_) {
        buffer_ += "no word\n";
        return;
    }
    // The word's own entry is printed as it is; any other is marked, so that
    // "applecart" for "apple" is not taken for the word's entry.
    if (match != LookupMatch::exact) {
        buffer_ += '[';
        buffer_ += match_name(match);
        buffer_ += "]\n";
    }
    // Converted before the trimming, so that CR LF at the end is cut as well and exactly one LF
    // closes the result.
    std::string text = utf16_to_utf8(lf_line_breaks(shown));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    buffer_ += text;
    buffer_ += '\n';
}

void LookupPrinter::print_raw(std::u16string_view shown)
{
    for (char16_t unit : shown) {
        unsigned char bytes[2];
        store_u16le(bytes, unit);
        buffer_.append(reinterpret_cast<const char*>(bytes), 2);
    }
    // One zero unit ends each result, even an empty one.
    buffer_.append(2, '\0');
}

void LookupPrinter::print_json(std::u16string_view word, const std::optional<EntryRange>& range, LookupMatch match,
                               std::u16string_view entry, std::u16string_view page)
{
    buffer_ += "{\"word\":";
    append_json_string(buffer_, word);
    buffer_ += range ? ",\"found\":true" : ",\"found\":false";
    buffer_ += ",\"match\":\"";
    buffer_ += match_name(match);
    buffer_ += '"';
    if (range) {
        // The offsets count units of the page as it was looked up. The entry can be shorter than
        // end - start: "a", CR, LF, "b" spans four units and gives three.
        buffer_ +=
            ",\"start\":" + std::to_string(range->start) + ",\"end\":" + std::to_string(range->end) + ",\"entry\":";
        append_json_string(buffer_, entry_text(entry));
    } else {
        buffer_ += ",\"start\":null,\"end\":null,\"entry\":\"\"";
    }
    if (whole_page_) {
        buffer_ += ",\"page\":";
        append_json_string(buffer_, page);
    }
    buffer_ += "}\n";
}

bool LookupPrinter::flush()
{
    if (!write_standard_output(buffer_))
        failed_ = true;
    // Emptied after a failure too, so the same bytes are not tried again.
    buffer_.clear();
    return !failed_;
}
