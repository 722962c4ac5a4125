// Prints what a search found, as lookup prints its entries: the entry with
// its headword line and LF line breaks, a blank line between entries; with
// several dictionaries, or registered ones, a line "== NAME" before the
// entries of each. --json gives one JSON object a line: dictionary,
// headword, match, distance (fuzzy only), entry. --count gives the number of
// entries instead, after the name when there are labels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class SearchOutput { text, json, count };

class SearchPrinter {
public:
    SearchPrinter(SearchOutput form, bool labelled);
    ~SearchPrinter();
    SearchPrinter(const SearchPrinter&) = delete;
    SearchPrinter& operator=(const SearchPrinter&) = delete;

    void begin_dictionary(std::string_view label);
    // match: "prefix", "glob", "fuzzy", "text", "regex" or "exact";
    // distance: fuzzy only, -1 otherwise. text: the entry's text, CR LF breaks.
    void print(std::string_view match, std::u16string_view headword, std::u16string_view text, int distance);
    void end_dictionary();
    // Writes what is buffered; false when the output failed (reported once).
    bool flush();
    bool failed() const { return failed_; }

private:
    SearchOutput form_;
    bool labelled_;
    std::string label_;
    bool label_shown_ = false;
    bool first_entry_ = true;
    std::size_t count_ = 0;
    bool failed_ = false;
    std::string buffer_;
};
