// Bounded line splitting on arbitrary bytes, against a plain split of the
// whole input: the same lines, each cut to the bound, with the same marks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/word_list.h"

namespace {

std::vector<std::string> plain_split(std::string_view input, LineEnds ends)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c == '\n' || (c == '\r' && ends == LineEnds::any)) {
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n')
                ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the line ends and a bound of 1 to 128 bytes.
    const LineEnds ends = data[0] & 0x80 ? LineEnds::any : LineEnds::lf;
    const std::size_t bound = (data[0] & 0x7F) + 1;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::string> expected = plain_split(input, ends);
    LineReader reader(input, bound, ends);
    std::string line;
    std::size_t count = 0;
    while (reader.next(line)) {
        if (count >= expected.size())
            std::abort();
        const std::string& whole = expected[count++];
        if (line != whole.substr(0, bound) || reader.was_cut() != (whole.size() > bound))
            std::abort();
        if (reader.line_number() != static_cast<long long>(count))
            std::abort();
    }
    if (count != expected.size() || reader.error_code() != 0)
        std::abort();
    return 0;
}
