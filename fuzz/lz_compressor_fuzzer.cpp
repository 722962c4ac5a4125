// Compresses arbitrary text and expands it with the record decompressor: the
// text must come back whole and the stream must end with its end token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/kdic_decompress.h"
#include "dictionary/lz_compressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string packed = lz_compress(text);
    if (packed.size() > lz_compressed_bound(text.size()))
        std::abort();
    packed += '\0';  // as a reader appends one
    std::vector<unsigned char> out(text.size() + 1);
    const DecompressResult result = decompress_bounded(
        out.data(), out.size(), reinterpret_cast<const unsigned char*>(packed.data()), packed.size());
    if (result.status != DecompressStatus::finished || result.length != text.size())
        std::abort();
    if (std::memcmp(out.data(), text.data(), text.size()) != 0)
        std::abort();
    return 0;
}
