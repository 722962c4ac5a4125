/*
 * Runs the shared reader lookups with the input taken as a PDIC file.
 */
#include "dictionary/pdic_dictionary.h"
#include "reader_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_reader<PdicDictionary>(data, size);
    return 0;
}
