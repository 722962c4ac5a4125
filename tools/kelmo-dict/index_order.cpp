#include "kelmo-dict/index_order.h"

#include "dictionary/headword_order.h"

namespace {

int sign(int c)
{
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Stored bytes that sort as the text they stand for, so that a pair of them
// is compared undecoded: ASCII in Shift-JIS (each byte its own unit), and
// BOCU-1 as an encoder writes it, without surrogates.
bool is_plain(std::string_view stored, StoredCoding coding, std::string& copy)
{
    if (coding == StoredCoding::shift_jis) {
        for (char byte : stored)
            if (static_cast<unsigned char>(byte) >= 0x80)
                return false;
        return true;
    }
    if (coding != StoredCoding::bocu1)
        return false;
    copy.assign(stored);  // ends in the zero byte the check reads up to
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy.c_str());
    return is_plain_bocu1(bytes, bytes + copy.size() + 1);
}

}  // namespace

// The scan for entry k's headword passes every entry not greater than it and
// stops at the first greater one: it chooses k exactly when nothing before k
// is greater and the entry after k is. The greatest headword so far is, in an
// ordered index, the current entry itself, and then the comparison of the
// current entry with the next one settles both questions.
void IndexOrderScan::add(std::string_view stored)
{
    if (order_.entries++ == 0) {
        take_next(stored, true);
        return;
    }
    // Stored bytes compare unsigned (as char_traits<char> does), as the
    // writer sorts them.
    if (stored < current_bytes_)
        order_.byte_order = false;
    const int step = compare_next(stored);
    if (step > 0)
        order_.code_unit_order = false;
    if (current_is_largest_ && step < 0)
        ++order_.reached;
    const int largest = current_is_largest_ ? step : largest_against_next(stored);
    take_next(stored, largest <= 0);
}

IndexOrder IndexOrderScan::result() const
{
    IndexOrder order = order_;
    // The last entry has nothing after it to be greater.
    if (order.entries > 0 && current_is_largest_)
        ++order.reached;
    return order;
}

int IndexOrderScan::compare_next(std::string_view next)
{
    if (coding_ == StoredCoding::western)
        return sign(current_bytes_.compare(next));
    next_plain_ = is_plain(next, coding_, copy_);
    if (current_plain_ && next_plain_) {
        next_decoded_ = false;
        return sign(current_bytes_.compare(next));
    }
    decode_current();
    decode_next(next);
    return sign(current_.compare(next_));
}

int IndexOrderScan::largest_against_next(std::string_view next)
{
    if (coding_ == StoredCoding::western)
        return sign(largest_bytes_.compare(next));
    decode_next(next);
    return sign(largest_.compare(next_));
}

void IndexOrderScan::decode_current()
{
    if (!current_decoded_)
        decode_stored_text(current_bytes_, coding_, current_);
    current_decoded_ = true;
}

void IndexOrderScan::decode_next(std::string_view next)
{
    if (!next_decoded_)
        decode_stored_text(next, coding_, next_);
    next_decoded_ = true;
}

void IndexOrderScan::take_next(std::string_view next, bool as_largest)
{
    // The greatest so far is kept apart only once the current entry, which
    // was it, is left behind by a smaller one.
    if (current_is_largest_ && !as_largest) {
        largest_bytes_ = current_bytes_;
        if (coding_ != StoredCoding::western) {
            decode_current();
            largest_ = current_;
        }
    }
    current_bytes_ = next;
    if (coding_ != StoredCoding::western) {
        if (order_.entries == 1)
            next_plain_ = is_plain(next, coding_, copy_);
        current_plain_ = next_plain_;
        current_decoded_ = next_decoded_;
        if (current_decoded_)
            current_.swap(next_);
        next_decoded_ = false;
    }
    current_is_largest_ = as_largest;
}

IndexOrder index_order(const std::vector<std::string_view>& stored, StoredCoding coding)
{
    IndexOrderScan scan(coding);
    for (std::string_view headword : stored)
        scan.add(headword);
    return scan.result();
}

std::string order_name(const IndexOrder& order)
{
    if (order.code_unit_order && order.byte_order)
        return "code-unit and byte order";
    if (order.code_unit_order)
        return "code-unit order";
    if (order.byte_order)
        return "byte order";
    return "neither";
}
