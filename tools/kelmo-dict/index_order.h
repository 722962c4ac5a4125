// How the first headwords of a file's index are ordered once decoded, and
// how many blocks or records the block choice (a linear scan that stops at
// the first greater headword) reaches with their own first headword.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/stored_text.h"

struct IndexOrder {
    bool code_unit_order = false;  // decoded headwords never decrease (UTF-16 units)
    bool byte_order = false;       // stored bytes never decrease (unsigned)
    std::size_t reached = 0;       // entries chosen for their own first headword
    std::size_t entries = 0;
};

// The order of an index given one stored headword at a time, each read
// through one coding; an index of any size costs a few decoded headwords of
// memory. The views given must stay valid for the whole scan: a Western
// index keeps the greatest headword so far as its view.
class IndexOrderScan {
public:
    explicit IndexOrderScan(StoredCoding coding) : coding_(coding) {}
    void add(std::string_view stored);
    IndexOrder result() const;

private:
    // Sign of current.compare(next), and of largest.compare(next).
    int compare_next(std::string_view next);
    int largest_against_next(std::string_view next);
    void take_next(std::string_view next, bool as_largest);
    // Decoded only when a comparison needs the text.
    void decode_current();
    void decode_next(std::string_view next);

    StoredCoding coding_;
    IndexOrder order_{true, true, 0, 0};
    // Latin-1 bytes are their own code units: Western headwords compare as
    // stored, undecoded.
    std::string_view current_bytes_, largest_bytes_;
    std::u16string current_, next_, largest_;
    bool current_decoded_ = false, next_decoded_ = false;
    // Bytes that sort as their text (ASCII Shift-JIS, plain BOCU-1): compared
    // as stored.
    bool current_plain_ = false, next_plain_ = false;
    std::string copy_;
    // Nothing before the current entry is greater; else largest_ holds the
    // greatest.
    bool current_is_largest_ = true;
};

IndexOrder index_order(const std::vector<std::string_view>& stored, StoredCoding coding);
// "code-unit order", "byte order", "code-unit and byte order" or "neither".
std::string order_name(const IndexOrder& order);
