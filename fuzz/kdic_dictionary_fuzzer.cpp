/*
 * Runs the shared reader lookups with the input taken as a KDIC file.
 */
#include "dictionary/kdic_dictionary.h"
#include "reader_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_reader<KdicDictionary>(data, size);
    return 0;
}
