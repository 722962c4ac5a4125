// Prints the result of each lookup in one of the three forms of the lookup
// command: text for the terminal, raw UTF-16LE units for byte-exact
// comparison, or one JSON object per word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "page_text/entry_locator.h"
#include "platform/base/windows_types.h"

enum class LookupOutput { text, raw, json };

class LookupPrinter {
public:
    // Prints on standard output. whole_page: print the page rather than the
    // located entry.
    LookupPrinter(LookupOutput form, bool whole_page);
    ~LookupPrinter();
    LookupPrinter(const LookupPrinter&) = delete;
    LookupPrinter& operator=(const LookupPrinter&) = delete;

    void print(std::u16string_view word, const WCHAR* page, const std::optional<EntryRange>& range);
    // Writes what is buffered; false when the output failed (reported once).
    bool flush();
    bool failed() const { return failed_; }

private:
    void print_text(std::u16string_view shown, bool found);
    void print_raw(std::u16string_view shown);
    // page: the whole page, used only with whole_page.
    void print_json(std::u16string_view word, const std::optional<EntryRange>& range, std::u16string_view entry,
                    std::u16string_view page);

    LookupOutput form_;
    bool whole_page_;
    bool first_ = true;
    bool failed_ = false;
    std::string buffer_;
};
