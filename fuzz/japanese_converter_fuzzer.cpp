// Both Shift-JIS forms on arbitrary bytes, with buffers of exactly the sizes
// the converter promises to stay within, and the encoder's round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "encoding/japanese_converter.h"
#include "encoding/text_encoders.h"
#include "platform/base/byte_order.h"

namespace {

// In place on a widened copy of units; checks that what lies after the new
// NUL, up to the old one, is left as it was.
void decode_in_place_checked(const std::u16string& units)
{
    std::size_t n = units.size();
    auto text = std::make_unique<WCHAR[]>(n + 1);
    std::memcpy(text.get(), units.data(), n * sizeof(WCHAR));
    text[n] = 0;
    std::size_t old_end = 0;
    while (old_end < n && units[old_end] != 0)
        ++old_end;
    // The form told the buffer's size, with units after the NUL it must not
    // take for text, gives the same buffer.
    auto told = std::make_unique<WCHAR[]>(n + 9);
    std::memcpy(told.get(), text.get(), (n + 1) * sizeof(WCHAR));
    for (std::size_t i = n + 1; i < n + 9; ++i)
        told[i] = 'a';
    JapaneseConverter().decode_in_place(text.get());
    JapaneseConverter().decode_in_place(told.get(), n + 9);
    if (std::memcmp(told.get(), text.get(), (n + 1) * sizeof(WCHAR)) != 0)
        std::abort();
    std::size_t new_end = 0;
    while (text[new_end] != 0)
        ++new_end;
    if (new_end > old_end)
        std::abort();
    for (std::size_t i = new_end + 1; i < old_end; ++i)
        if (text[i] != units[i])
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    JapaneseConverter converter;
    int count = static_cast<int>(size);

    auto src = std::make_unique<unsigned char[]>(size);
    std::memcpy(src.get(), data, size);
    auto dst = std::make_unique<WCHAR[]>(size + 1);
    converter.decode(dst.get(), src.get(), count);

    // The text ends at the written NUL unless a zero byte within the count
    // gave a U+0000 of its own; find the end through a second, shorter pass.
    std::u16string decoded;
    {
        const void* zero = std::memchr(data, 0, size);
        int clean = zero ? static_cast<int>(static_cast<const std::uint8_t*>(zero) - data) : count;
        auto part = std::make_unique<WCHAR[]>(clean + 1);
        converter.decode(part.get(), src.get(), clean);
        decoded = part.get();
        if (decoded.size() > static_cast<std::size_t>(clean))
            std::abort();
    }

    std::string encoded;
    if (encode_shift_jis(decoded, encoded)) {
        auto again = std::make_unique<WCHAR[]>(encoded.size() + 1);
        converter.decode(again.get(), reinterpret_cast<const unsigned char*>(encoded.data()),
                         static_cast<int>(encoded.size()));
        if (decoded != again.get())
            std::abort();
    }

    decode_in_place_checked(std::u16string(data, data + size));
    // Units above a byte: callers never pass them, but they must stay safe.
    std::u16string wide(size / 2, 0);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(load_u16le(data + 2 * i));
    decode_in_place_checked(wide);
    return 0;
}
