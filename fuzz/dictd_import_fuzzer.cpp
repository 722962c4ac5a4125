// The dictd readers on arbitrary bytes: the first byte says where the index
// ends and the data begins; the data is read as plain, gzip or dictzip, as
// its header says, and the index read against it. What comes out is always
// a word list that build reads, and every failure says why.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/word_list.h"
#include "kelmo-dict/dictd_data.h"
#include "kelmo-dict/dictd_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = bytes.size() * data[0] / 255;
    const std::string_view index = bytes.substr(0, split);
    const std::string_view packed = bytes.substr(split);
    const int fd = memfd_create("dictd-data", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, packed.data(), packed.size()) != static_cast<ssize_t>(packed.size()))
        std::abort();
    std::string word_list, error;
    ImportCounts counts;
    DictdData dictd;
    if (dictd.open(fd, error)) {
        LineReader lines(index, DICTD_INDEX_LINE_BYTES, LineEnds::lf);
        const auto sink = [&word_list](std::string_view piece) {
            word_list += piece;
            return true;
        };
        const DictdFailure failure = import_dictd(lines, dictd, sink, counts, error);
        if (failure == DictdFailure::output || (failure != DictdFailure::none && error.empty()))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    ::close(fd);
    std::vector<WordListEntry> entries;
    if (!parse_word_list(word_list, entries, error))
        std::abort();
    if (entries.size() > static_cast<std::size_t>(counts.entries))
        std::abort();
    unsigned long long value = 0;
    decode_dictd_number(index.substr(0, 16), value);
    return 0;
}
