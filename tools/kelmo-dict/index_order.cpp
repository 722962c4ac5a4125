#include "kelmo-dict/index_order.h"

namespace {

template <typename Text>
bool never_decreases(const std::vector<Text>& texts) {
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (texts[i] < texts[i - 1]) return false;
    return true;
}

// Stored bytes compare unsigned, as the writer sorts them.
bool bytes_never_decrease(const std::vector<std::string_view>& texts) {
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const auto& a = texts[i - 1];
        const auto& b = texts[i];
        const std::basic_string_view<unsigned char> ua(reinterpret_cast<const unsigned char*>(a.data()), a.size());
        const std::basic_string_view<unsigned char> ub(reinterpret_cast<const unsigned char*>(b.data()), b.size());
        if (ub < ua) return false;
    }
    return true;
}

}  // namespace

IndexOrder index_order(const std::vector<std::string_view>& stored, const std::vector<std::u16string>& decoded) {
    IndexOrder order;
    order.entries = decoded.size();
    order.code_unit_order = never_decreases(decoded);
    order.byte_order = bytes_never_decrease(stored);
    // The scan for entry k's headword passes every entry not greater than it
    // and stops at the first greater one: it chooses k exactly when nothing
    // before k is greater and the entry after k is.
    const std::u16string* largest = nullptr;
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        if (largest == nullptr || *largest < decoded[k]) largest = &decoded[k];
        const bool none_greater_before = !(decoded[k] < *largest);
        const bool next_greater = k + 1 == decoded.size() || decoded[k] < decoded[k + 1];
        if (none_greater_before && next_greater) ++order.reached;
    }
    return order;
}

std::string order_name(const IndexOrder& order) {
    if (order.code_unit_order && order.byte_order) return "code-unit and byte order";
    if (order.code_unit_order) return "code-unit order";
    if (order.byte_order) return "byte order";
    return "neither";
}
