#include "dictionary/headword_order.h"

#include "encoding/bocu1_decoder.h"
#include "encoding/text_encoders.h"

int compare_stored(const unsigned char* a, const unsigned char* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int compare_widened(const unsigned char* bytes, const WCHAR* word)
{
    while (*bytes != 0 && *bytes == *word) {
        ++bytes;
        ++word;
    }
    return static_cast<int>(*bytes) - static_cast<int>(static_cast<std::uint16_t>(*word));
}

namespace {

constexpr int TRAIL_COUNT = 243;
constexpr int REACH_1 = 64;       // single-byte differences: -64 to 63
constexpr int REACH_2 = 10513;    // two-byte differences: -10513 to 10512

// Trail value of a byte after a lead; -1 for bytes that are none (the NUL
// among them, so a cut sequence fails here).
int trail_value(unsigned char byte)
{
    return byte > 0x20 ? byte - 13 : byte_to_trail[byte];
}

}  // namespace

bool is_plain_bocu1(const unsigned char* p)
{
    int prev = 0x40;
    for (;;) {
        const int b = *p;
        if (b == 0)
            return true;
        if (b <= 0x20) {
            // Controls and the space stand for themselves.
            if (b != 0x20)
                prev = 0x40;
            ++p;
            continue;
        }
        int c = 0;
        int length = 1;
        if (b >= 0x50 && b <= 0xCF) {
            c = prev + (b - 0x90);
        } else if (b == 0xFF) {
            return false;  // a reset: no encoder of plain text writes it
        } else if ((b >= 0x25 && b <= 0x4F) || (b >= 0xD0 && b <= 0xFA)) {
            const int t = trail_value(p[1]);
            if (t < 0)
                return false;
            c = b >= 0xD0 ? prev + (b - 0xD0) * TRAIL_COUNT + REACH_1 + t : prev + (b - 0x50) * TRAIL_COUNT - REACH_1 + t;
            length = 2;
        } else {
            const int t1 = trail_value(p[1]);
            if (t1 < 0)
                return false;
            const int t2 = trail_value(p[2]);
            if (t2 < 0)
                return false;
            const int base = t1 * TRAIL_COUNT + t2;
            c = b >= 0xFB ? prev + (b - 0xFB) * TRAIL_COUNT * TRAIL_COUNT + REACH_2 + base
                          : prev + (b - 0x25) * TRAIL_COUNT * TRAIL_COUNT - REACH_2 + base;
            length = 3;
        }
        // Units up to the space are written as themselves; beyond the BMP
        // and surrogates the decoder does not give the text back.
        if (c <= 0x20 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // The encoder takes the shortest form for the difference.
        const int diff = c - prev;
        const int shortest = diff >= -REACH_1 && diff < REACH_1 ? 1 : diff >= -REACH_2 && diff < REACH_2 ? 2 : 3;
        if (shortest != length)
            return false;
        prev = Bocu1Decoder::next_prev(static_cast<std::uint16_t>(c));
        p += length;
    }
}

bool encode_search_shift_jis(const WCHAR* word, std::string& out)
{
    out.clear();
    for (; *word != 0; ++word) {
        const auto unit = static_cast<std::uint16_t>(*word);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit >= 0xFF61 && unit <= 0xFF9F) {
            out += static_cast<char>(unit - 0xFEC0);
        } else if (std::uint16_t code = shift_jis_cell_code(unit); code != 0) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            return false;
        }
    }
    return true;
}
