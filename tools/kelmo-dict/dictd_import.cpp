/*
 * Turns a dictd index and its data file into word-list lines. Offsets in the index count bytes of
 * the inflated data, so compressed content has to go through read_dictd_data before import_dictd
 * cuts definitions out of it. import_dictd then takes the index line by line, decodes both
 * numbers, checks them against the data's size and appends headword and definition to the word
 * list. A line it cannot use is counted and passed over, so one bad line does not end the import.
 */
#include "kelmo-dict/dictd_import.h"

#include <zlib.h>

#include "kelmo-dict/word_list_line.h"

namespace {

int base64_digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool is_database_entry(std::string_view headword)
{
    return headword.starts_with("00-") || headword.starts_with("00database");
}

// The definition without the blank lines and spaces that pad its end.
std::string_view trimmed_definition(std::string_view text)
{
    // Only the end is trimmed; leading blanks stay. A text of nothing but blanks comes back empty.
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

}  // namespace

// Each digit shifts the value by six bits: "Ck" is 2, then 2 * 64 + 36 = 164. On false, `value`
// may hold a partial number, so use it only after true.
bool decode_dictd_number(std::string_view digits, unsigned long long& value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        const int digit = base64_digit(c);
        // A value of at most 2^57 gives at most 2^63 + 63 after the next digit, so the
        // multiplication cannot wrap 64 bits.
        if (digit < 0 || value > (1ULL << 57))
            return false;
        value = value * 64 + static_cast<unsigned>(digit);
    }
    return true;
}

bool read_dictd_data(std::string_view file_content, std::string& data, std::string& error)
{
    data.clear();
    if (file_content.size() < 2 || static_cast<unsigned char>(file_content[0]) != 0x1F ||
        static_cast<unsigned char>(file_content[1]) != 0x8B) {
        data.assign(file_content);
        return true;
    }
    z_stream stream{};
    // 16 added to the window bits makes zlib expect a gzip header and trailer and check the CRC.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = "cannot start the decompressor";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file_content.data()));
    stream.avail_in = static_cast<uInt>(file_content.size());
    char chunk[1 << 16];
    int status = Z_OK;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        data.append(chunk, sizeof chunk - stream.avail_out);
        if (status == Z_STREAM_END) {
            // gzip allows several members one after another.
            if (stream.avail_in == 0)
                break;
            // Input remains, so the next member starts here. The reset keeps the gzip mode and the
            // input position, and `data` goes on growing.
            inflateReset(&stream);
            continue;
        }
        if (status != Z_OK)
            break;
        // Input is used up and the chunk has room left, so inflate has nothing more to give, yet
        // the member has not ended. A full chunk proves nothing: output may still be pending, so
        // the loop goes round again.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;  // cut short
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = "damaged compressed data";
        return false;
    }
    return true;
}

ImportCounts import_dictd(std::string_view index, std::string_view data, std::string& word_list,
                          const ImportProgress& progress)
{
    ImportCounts counts;
    const std::size_t total = index.size();
    while (!index.empty()) {
        if (progress)
            progress(counts.entries, total - index.size(), total);
        const auto end = index.find('\n');
        std::string_view line = index.substr(0, end);
        index = end == std::string_view::npos ? std::string_view{} : index.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            ++counts.skipped;
            continue;
        }
        const std::string_view headword = line.substr(0, tab1);
        const std::string_view offset_digits = line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::string_view length_digits = line.substr(tab2 + 1);
        // A further TAB and what follows it are ignored; without one, the rest of the line is the
        // length.
        length_digits = length_digits.substr(0, length_digits.find('\t'));
        if (is_database_entry(headword)) {
            ++counts.skipped;
            continue;
        }
        unsigned long long offset = 0, length = 0;
        // The offset is tested first so that the subtraction cannot wrap, and offset + length,
        // which could overflow, is never formed. With 100 bytes of data, offset 90 and length 20
        // fail because 20 > 10.
        if (!decode_dictd_number(offset_digits, offset) || !decode_dictd_number(length_digits, length) ||
            offset > data.size() || length > data.size() - offset) {
            ++counts.skipped;
            continue;
        }
        if (append_word_list_line(word_list, headword, trimmed_definition(data.substr(offset, length))))
            ++counts.entries;
        else
            ++counts.skipped;
    }
    return counts;
}
