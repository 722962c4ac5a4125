// A page, a word and a face name from the input, as a dictionary file and
// Setting.dat give them: the bubble's body stays inside its buffer, and none
// of the text adds markup (the body holds exactly the template's tags).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "page_text/quick_check_text.h"
#include "platform/base/byte_order.h"

namespace {

std::size_t count_of(const WCHAR* text, WCHAR unit)
{
    std::size_t count = 0;
    for (; *text != 0; ++text)
        count += *text == unit ? 1 : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // First bytes: how many units form the word and the face name; then the
    // size number; the rest is the page.
    if (size < 8)
        return 0;
    const std::size_t word_units = static_cast<std::size_t>(load_u16le(data)) % 300;
    const std::size_t face_units = data[2] % 40;
    int html_size = 0;
    std::memcpy(&html_size, data + 3, sizeof html_size);
    const std::uint8_t* rest = data + 7;
    std::size_t units = (size - 7) / 2;
    auto take = [&](std::size_t wanted) {
        const std::size_t count = wanted < units ? wanted : units;
        std::vector<WCHAR> text(count + 1, 0);
        std::memcpy(text.data(), rest, count * 2);
        rest += count * 2;
        units -= count;
        return text;
    };
    std::vector<WCHAR> word = take(word_units);
    std::vector<WCHAR> face = take(face_units);
    std::vector<WCHAR> page = take(units);

    WCHAR entry[QUICK_ENTRY_UNITS];
    quick_check_entry(entry, page.data(), word.data());
    if (entry[0] == 0)
        std::abort();  // an entry or "no word"
    // The buffer's last unit is a guard: a body that fills it was cut.
    std::vector<WCHAR> html(QUICK_HTML_UNITS + 1, 0x7777);
    format_quick_check_html(html.data(), QUICK_HTML_UNITS, face.data(), html_size, entry);
    if (html[QUICK_HTML_UNITS] != 0x7777)
        std::abort();
    std::size_t length = 0;
    while (length < QUICK_HTML_UNITS && html[length] != 0)
        ++length;
    if (length + 1 >= QUICK_HTML_UNITS)
        std::abort();  // sized for the longest escaped face and entry: never cut
    if (count_of(html.data(), u'<') != 7 || count_of(html.data(), u'>') != 7 || count_of(html.data(), u'"') != 2)
        std::abort();
    return 0;
}
