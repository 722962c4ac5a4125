// Both BOCU-1 forms on arbitrary bytes, with buffers of exactly the sizes the
// decoder promises to stay within; the two forms must agree, and the encoder
// must give back what it is given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "encoding/bocu1_decoder.h"
#include "encoding/text_encoders.h"
#include "platform/base/byte_order.h"

namespace {

std::u16string decode(const std::string& bytes)
{
    // bytes has no NUL of its own: c_str() ends it.
    auto src = std::make_unique<unsigned char[]>(bytes.size() + 1);
    std::memcpy(src.get(), bytes.c_str(), bytes.size() + 1);
    auto dst = std::make_unique<WCHAR[]>(bytes.size() + 1);
    int n = Bocu1Decoder().decode(dst.get(), src.get());
    if (n < 0 || static_cast<std::size_t>(n) > bytes.size() || dst[n] != 0)
        std::abort();
    return std::u16string(dst.get(), n);
}

// Returns the whole buffer: a computed unit may be U+0000 in the middle.
std::u16string decode_in_place(const std::u16string& units)
{
    std::size_t n = units.size();
    auto text = std::make_unique<WCHAR[]>(n + 1);
    std::memcpy(text.get(), units.data(), n * sizeof(WCHAR));
    text[n] = 0;
    Bocu1Decoder().decode_in_place(text.get());
    return std::u16string(text.get(), n + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const void* zero = std::memchr(data, 0, size);
    std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - data : size;
    std::string bytes(reinterpret_cast<const char*>(data), length);

    std::u16string decoded = decode(bytes);
    std::u16string in_place = decode_in_place(std::u16string(data, data + length));
    if (in_place.compare(0, decoded.size() + 1, decoded.c_str(), decoded.size() + 1) != 0)
        std::abort();

    std::string encoded;
    if (encode_bocu1(decoded, encoded) && decode(encoded) != decoded)
        std::abort();

    // The whole input read as UTF-16: units above a byte in place, and text
    // of every kind for the encoder.
    std::u16string wide(size / 2, 0);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(load_u16le(data + 2 * i));
    decode_in_place(wide);
    if (encode_bocu1(wide, encoded) && decode(encoded) != wide)
        std::abort();
    return 0;
}
