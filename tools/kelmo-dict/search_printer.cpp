/*
 * Formats search hits into one buffer and writes it to standard output in large pieces. For each
 * dictionary the caller runs begin_dictionary, then print for each hit, then end_dictionary. The
 * label and the count start anew with each dictionary, while the buffer, the blank-line state and
 * the failure flag last for the printer's whole life. What is still buffered goes out with flush,
 * at the latest in the destructor.
 */
#include "kelmo-dict/search_printer.h"

#include "kelmo-dict/host_files.h"
#include "kelmo-dict/json_text.h"
#include "kelmo-dict/line_breaks.h"
#include "platform/base/wide_string.h"

namespace {

// In bytes. The size is tested after a whole entry was added, so the buffer can grow past this by
// the length of that entry.
constexpr std::size_t FLUSH_AT = 1 << 16;

// The entry as lookup shows it: the headword line, then the text, with LF
// line breaks and no break at the end.
std::u16string shown_entry(std::u16string_view headword, std::u16string_view text)
{
    std::u16string entry(headword);
    entry += u'\n';
    entry += lf_line_breaks(text);
    // Also removes the break added after the headword when the text is empty, which leaves the
    // headword alone.
    while (!entry.empty() && entry.back() == u'\n')
        entry.pop_back();
    return entry;
}

}  // namespace

SearchPrinter::SearchPrinter(SearchOutput form, bool labelled) : form_(form), labelled_(labelled) {}

SearchPrinter::~SearchPrinter()
{
    // The result is lost here, so a caller that must know whether the output succeeded has to call
    // flush itself first.
    flush();
}

void SearchPrinter::begin_dictionary(std::string_view label)
{
    label_.assign(label);
    // The label waits for the first hit, so a dictionary without one prints no heading.
    // first_entry_ is left alone, since the blank line is also needed between the entries of two
    // dictionaries.
    label_shown_ = false;
    count_ = 0;
}

void SearchPrinter::print(std::string_view match, std::u16string_view headword, std::u16string_view text, int distance)
{
    // Counted before the switch, because the count form returns from it at once and prints its
    // number in end_dictionary.
    ++count_;
    switch (form_) {
    case SearchOutput::count: return;
    case SearchOutput::text:
        // The blank line goes before an entry, not after it, so none trails the output. Two hits
        // in A and one in B give "== A", entry, blank, entry, blank, "== B", entry.
        if (!first_entry_)
            buffer_ += '\n';
        if (labelled_ && !label_shown_)
            buffer_ += "== " + label_ + "\n";
        buffer_ += utf16_to_utf8(shown_entry(headword, text));
        buffer_ += '\n';
        break;
    case SearchOutput::json:
        buffer_ += "{\"dictionary\":";
        append_json_string(buffer_, utf8_to_utf16(label_));
        buffer_ += ",\"headword\":";
        append_json_string(buffer_, headword);
        buffer_ += ",\"match\":\"";
        // Added without JSON escaping, so match must be a plain word with no quote or backslash.
        buffer_ += match;
        buffer_ += '"';
        // 0 is a real distance, an exact fuzzy hit, and is printed; only a negative value leaves
        // the field out.
        if (distance >= 0)
            buffer_ += ",\"distance\":" + std::to_string(distance);
        buffer_ += ",\"entry\":";
        append_json_string(buffer_, shown_entry(headword, text));
        buffer_ += "}\n";
        break;
    }
    label_shown_ = true;
    first_entry_ = false;
    if (buffer_.size() >= FLUSH_AT)
        flush();
}

void SearchPrinter::end_dictionary()
{
    // In the count form this is the only output, and a dictionary with no hits still gets its line
    // with 0.
    if (form_ != SearchOutput::count)
        return;
    if (labelled_)
        buffer_ += label_ + "\t";
    buffer_ += std::to_string(count_) + "\n";
}

bool SearchPrinter::flush()
{
    // After one failed write nothing more is attempted and each later call returns false. The
    // buffer is emptied all the same, so a search that goes on does not pile up text in memory.
    if (!failed_ && !write_standard_output(buffer_))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}
