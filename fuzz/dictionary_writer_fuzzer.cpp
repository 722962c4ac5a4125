// Builds a dictionary from arbitrary entries and reads it back through the
// readers: whatever the writer accepts, each entry must be on the page that
// the lookup of its headword brings up.
//
// Input: one byte of layout choices, then headword NUL text NUL pairs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"

namespace {

std::u16string widen(const std::string& bytes)
{
    std::u16string out;
    for (unsigned char c : bytes)
        out += static_cast<char16_t>(c);
    return out;
}

// How a page shows a text: KDIC stores every line break as one CR LF.
std::u16string shown_text(const std::u16string& text, bool kdic)
{
    if (!kdic)
        return text;
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned layout = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::pair<std::u16string, std::u16string>> texts;
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t a = rest.find('\0', at);
        if (a == std::string::npos)
            break;
        const std::size_t b = rest.find('\0', a + 1);
        if (b == std::string::npos)
            break;
        texts.push_back({widen(rest.substr(at, a - at)), widen(rest.substr(a + 1, b - a - 1))});
        at = b + 1;
    }

    const bool kdic = layout & 1;
    const bool bocu1 = !kdic && (layout & 2);
    std::vector<WriterEntry> entries;
    for (const auto& [headword, text] : texts) {
        WriterEntry entry;
        if (bocu1) {
            if (!encode_bocu1(headword, entry.headword) || !encode_bocu1(text, entry.text))
                return 0;
        } else if (!encode_western(headword, entry.headword) || !encode_western(text, entry.text)) {
            return 0;
        }
        entries.push_back(std::move(entry));
    }
    std::string file, error;
    bool written;
    if (kdic) {
        written = write_kdic(entries, KdicWriterOptions{}, file, error);
    } else {
        PdicWriterOptions options;
        options.version = bocu1 ? 5 : 4;
        options.block_size = 64 << ((layout >> 2) & 3);
        options.wide_block_numbers = layout & 16;
        options.extended_header_length = (layout & 32) ? 7 : 0;
        written = write_pdic(entries, options, file, error);
    }
    if (!written)
        return 0;

    // A scratch file per process, gone again once the reader holds it open.
    static const std::string path = "/tmp/kelmo_writer_fuzz_" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    const std::u16string wide_path = utf8_to_utf16(path);
    std::unique_ptr<Dictionary> reader;
    if (kdic) {
        reader = std::make_unique<KdicDictionary>(wide_path.c_str(), ENCODING_WESTERN, ENCODING_WESTERN);
    } else {
        reader = std::make_unique<PdicDictionary>(wide_path.c_str(), ENCODING_WESTERN, ENCODING_WESTERN);
    }
    ::unlink(path.c_str());
    if (reader->open() != 1)
        std::abort();
    static std::vector<WCHAR> page(RESULT_PAGE_UNITS);
    for (const auto& [headword, text] : texts) {
        reader->lookup(page.data(), headword.c_str());
        const std::u16string shown = u"\r\n\r\n" + std::u16string(page.data());
        if (shown.find(u"\r\n\r\n" + headword + u"\r\n" + shown_text(text, kdic) + u"\r\n\r\n") ==
            std::u16string::npos) {
            std::abort();
        }
    }
    return 0;
}
