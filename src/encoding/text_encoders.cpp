#include "encoding/text_encoders.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "platform/base/byte_order.h"
#include "platform/base/surrogates.h"

namespace {

constexpr int TRAIL_COUNT = BOCU1_TRAIL_COUNT;
constexpr int TRAIL_COUNT_2 = TRAIL_COUNT * TRAIL_COUNT;
constexpr int REACH_POS_1 = BOCU1_REACH_1 - 1;  // 63
constexpr int REACH_NEG_1 = -BOCU1_REACH_1;     // -64
constexpr int REACH_POS_2 = BOCU1_REACH_2 - 1;  // 10512
constexpr int REACH_NEG_2 = -BOCU1_REACH_2;     // -10513

// Trail values 0..19 go to the control bytes that BOCU-1 keeps free for
// trails; the rest are offset past them.
inline char trail_byte(int value)
{
    static constexpr unsigned char LOW[20] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x13,
                                              0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1C, 0x1D, 0x1E, 0x1F};
    return static_cast<char>(value < 20 ? LOW[value] : value + 13);
}

// Floor division and its non-negative remainder, as the negative forms need.
inline int floor_div(int value, int divisor, int& remainder)
{
    int quotient = value / divisor;
    remainder = value % divisor;
    if (remainder < 0) {
        --quotient;
        remainder += divisor;
    }
    return quotient;
}

// Writes diff in the shortest form; BMP text never needs more than three bytes.
void pack_difference(int diff, std::string& out)
{
    int t1, t2;
    if (diff >= REACH_NEG_1 && diff <= REACH_POS_1) {
        out += static_cast<char>(0x90 + diff);
    } else if (diff > 0 && diff <= REACH_POS_2) {
        int rest = diff - (REACH_POS_1 + 1);
        out += static_cast<char>(0xD0 + rest / TRAIL_COUNT);
        out += trail_byte(rest % TRAIL_COUNT);
    } else if (diff < 0 && diff >= REACH_NEG_2) {
        int lead = floor_div(diff - REACH_NEG_1, TRAIL_COUNT, t1);
        out += static_cast<char>(0x50 + lead);
        out += trail_byte(t1);
    } else if (diff > 0) {
        int rest = diff - (REACH_POS_2 + 1);
        out += static_cast<char>(0xFB + rest / TRAIL_COUNT_2);
        rest %= TRAIL_COUNT_2;
        out += trail_byte(rest / TRAIL_COUNT);
        out += trail_byte(rest % TRAIL_COUNT);
    } else {
        int rest = diff - REACH_NEG_2;
        int lead = floor_div(rest, TRAIL_COUNT, t2);
        lead = floor_div(lead, TRAIL_COUNT, t1);
        out += static_cast<char>(0x25 + lead);
        out += trail_byte(t1);
        out += trail_byte(t2);
    }
}

// The Shift-JIS code of the jis_table cell `row`, `cell` (both from 1): the
// lead byte, then the trail byte.
std::uint16_t shift_jis_code(int row, int cell)
{
    const unsigned char code[2] = {
        static_cast<unsigned char>((row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0)),
        static_cast<unsigned char>(row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E)};
    return load_u16be(code);
}

// Shift-JIS code of the lowest jis_table cell holding each BMP unit; 0 where
// none. Unmapped cells hold 0xFFFF, so U+FFFF has the first of them.
const std::array<std::uint16_t, 0x10000>& jis_codes()
{
    static const auto codes = [] {
        std::array<std::uint16_t, 0x10000> table{};
        for (int row = 1; row <= JIS_ROWS; ++row) {
            for (int cell = 1; cell <= JIS_CELLS; ++cell) {
                std::uint16_t unit = jis_table[(row - 1) * JIS_CELLS + (cell - 1)];
                if (table[unit] == 0)
                    table[unit] = shift_jis_code(row, cell);
            }
        }
        return table;
    }();
    return codes;
}

// The same code found by a pass over jis_table, for the first characters
// of a process: a one-word lookup encodes a few, and making the whole table
// would cost it more than the rest of its own work. Past them (a list of
// words, a writer) the table pays.
constexpr int CHARACTERS_BEFORE_TABLE = 64;
std::atomic<int> characters_searched{0};

std::uint16_t jis_code_by_search(char16_t unit)
{
    if (characters_searched.fetch_add(1, std::memory_order_relaxed) >= CHARACTERS_BEFORE_TABLE)
        return jis_codes()[unit];
    for (int at = 0; at < JIS_ROWS * JIS_CELLS; ++at)
        if (jis_table[at] == unit)
            return shift_jis_code(at / JIS_CELLS + 1, at % JIS_CELLS + 1);
    return 0;
}

}  // namespace

bool encode_bocu1(std::u16string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size() * 2);
    unsigned prev = BOCU1_INITIAL_PREV;
    for (char16_t unit : text) {
        if (unit == 0 || is_surrogate(unit))
            return false;
        if (unit <= 0x20) {
            out += static_cast<char>(unit);
            if (unit != 0x20)
                prev = BOCU1_INITIAL_PREV;
            continue;
        }
        pack_difference(static_cast<int>(unit) - static_cast<int>(prev), out);
        prev = Bocu1Decoder::next_prev(unit);
    }
    return true;
}

namespace {

// `writing`: U+FFFF marks unmapped cells and is refused, as a writer must
// not store it; a search word may still hold it and finds that cell.
bool encode_shift_jis_units(std::u16string_view text, std::string& out, bool writing)
{
    out.clear();
    out.reserve(text.size() * 2);
    const std::array<std::uint16_t, 0x10000>* codes = writing ? &jis_codes() : nullptr;  // else searched
    for (char16_t unit : text) {
        if (unit <= 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit - 0xFF61u <= 0xFF9Fu - 0xFF61u) {
            out += static_cast<char>(unit - 0xFEC0);
        } else if (std::uint16_t code = codes != nullptr ? (*codes)[unit] : jis_code_by_search(unit);
                   code != 0 && !(writing && unit == 0xFFFF)) {
            unsigned char bytes[2];
            store_u16be(bytes, code);
            out.append(reinterpret_cast<const char*>(bytes), 2);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool encode_shift_jis(std::u16string_view text, std::string& out)
{
    return encode_shift_jis_units(text, out, true);
}

bool encode_search_shift_jis(std::u16string_view word, std::string& out)
{
    return encode_shift_jis_units(word, out, false);
}

bool encode_western(std::u16string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit > 0xFF)
            return false;
        out += static_cast<char>(unit);
    }
    return true;
}
