// How the first headwords of a file's index are ordered once decoded, and
// how many blocks or records the block choice (a linear scan that stops at
// the first greater headword) reaches with their own first headword.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct IndexOrder {
    bool code_unit_order = false;  // decoded headwords never decrease (UTF-16 units)
    bool byte_order = false;       // stored bytes never decrease (unsigned)
    std::size_t reached = 0;       // entries chosen for their own first headword
    std::size_t entries = 0;
};

IndexOrder index_order(const std::vector<std::string_view>& stored, const std::vector<std::u16string>& decoded);
// "code-unit order", "byte order", "code-unit and byte order" or "neither".
std::string order_name(const IndexOrder& order);
