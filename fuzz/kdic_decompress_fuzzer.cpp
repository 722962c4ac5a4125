// Record expansion on any bytes, bounded as the reader calls it, then the
// line normalisation on what came out.
#include <cstring>
#include <vector>

#include "dictionary/kdic_decompress.h"
#include "dictionary/kdic_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exact-size buffers, so that the sanitizer sees any step past them.
    std::vector<unsigned char> input(data, data + size);
    input.push_back(0);
    const std::size_t capacity = size > 0 ? 1 + data[0] * 64u : 1;
    std::vector<unsigned char> output(capacity);
    DecompressResult result = decompress_bounded(output.data(), output.size(), input.data(), input.size());
    if (result.length >= capacity || output[result.length] != 0)
        __builtin_trap();
    std::vector<unsigned char> lines(capacity * 2);
    KdicDictionary::normalize(lines.data(), lines.size(), output.data());
    return 0;
}
