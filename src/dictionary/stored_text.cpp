#include "dictionary/stored_text.h"

#include <memory>

#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"

std::u16string decode_stored_text(std::string_view bytes, StoredCoding coding)
{
    std::u16string out;
    decode_stored_text(bytes, coding, out);
    return out;
}

void decode_stored_text(std::string_view bytes, StoredCoding coding, std::u16string& out)
{
    // Every decoder writes no more units than it reads bytes, plus a NUL.
    out.resize(bytes.size() + 1);
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (coding == StoredCoding::western) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = src[i];
        out.resize(bytes.size());
        return;
    }
    if (coding == StoredCoding::shift_jis) {
        JapaneseConverter().decode(out.data(), src, static_cast<int>(bytes.size()));
        out.resize(std::char_traits<char16_t>::length(out.data()));
        return;
    }
    // BOCU-1 reads up to a NUL, which the stored bytes do not hold: a zero
    // byte of their own ends them, in a buffer kept for the next call.
    thread_local std::string terminated;
    terminated.assign(bytes);
    const int units = Bocu1Decoder().decode(out.data(), reinterpret_cast<const unsigned char*>(terminated.c_str()));
    out.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
}

namespace {

bool is_lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool is_trail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}
bool is_half_width_kana(unsigned char c)
{
    return c >= 0xA1 && c <= 0xDF;
}

}  // namespace

void CodingGuess::add(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        ++high_;
        if (is_lead(c) && i + 1 < bytes.size() && is_trail(static_cast<unsigned char>(bytes[i + 1]))) {
            ++pairs_;
            if (c <= 0x9F)
                ++kanji_pairs_;
            ++high_;
            ++i;
        } else if (!is_half_width_kana(c)) {
            ++broken_;
        }
    }
}

bool CodingGuess::is_shift_jis() const
{
    // Latin-1 letters never use 0x81-0x9F; most Japanese text is made of them.
    return kanji_pairs_ > 0 && broken_ * 20 <= pairs_;
}
