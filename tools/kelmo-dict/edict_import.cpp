/*
 * Turns EUC-JP dictionary lines into word-list lines, holding one input line and one piece of
 * output at a time. import_edict drives the loop: it decodes each line to UTF-16, looks for
 * unreadable characters before the glosses, and has the UTF-8 form split into headword, reading
 * and glosses. Finished lines gather in one string, which goes to the sink when it reaches
 * IMPORT_FLUSH_BYTES and once more at the end. A line that gives no entry is passed over, while an
 * overlong line, a failed read or a refusing sink ends the import.
 */
#include "kelmo-dict/edict_import.h"

#include <cstdint>
#include <cstring>

#include "dictionary/word_list.h"

#include "encoding/japanese_converter.h"
#include "kelmo-dict/word_list_line.h"
#include "platform/base/wide_string.h"

namespace {

// EUC-JP to UTF-16 through the program's own JIS X 0208 table, so that the
// characters imported are exactly those the Shift-JIS encoder can write.
// JIS X 0212 (0x8F and two bytes), unassigned cells and stray bytes become
// U+FFFD.
std::u16string decode_euc_jp(std::string_view in)
{
    std::u16string out;
    // Each step turns one or more bytes into exactly one unit, so the input size is room enough.
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char lead = static_cast<unsigned char>(in[i]);
        // After the last byte the trail is 0, which lies in no trail range: a pair cut short
        // becomes U+FFFD and nothing is read past the end.
        const unsigned char trail = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            i += 1;
        } else if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE) {
            // Bytes 0xB0 0xA1 give row 16, cell 1, and so index 15 * JIS_CELLS. A row above
            // JIS_ROWS is not looked up, as it would lie outside the table.
            const int row = lead - 0xA0, cell = trail - 0xA0;
            const std::uint16_t unit = row <= JIS_ROWS ? jis_table[(row - 1) * JIS_CELLS + (cell - 1)] : 0xFFFF;
            out += unit == 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(unit);
            i += 2;
        } else if (lead == 0x8E && trail >= 0xA1 && trail <= 0xDF) {
            out += static_cast<char16_t>(0xFF61 + (trail - 0xA1));  // half-width katakana
            i += 2;
        } else if (lead == 0x8F && i + 2 < in.size()) {
            out += u'\uFFFD';
            i += 3;
        } else {
            out += u'\uFFFD';
            i += 1;
        }
    }
    return out;
}

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// One converted line; why it holds no entry, empty when it does.
std::string append_edict_entry(std::string_view line, std::string& word_list)
{
    const auto glosses_at = line.find(" /");
    if (glosses_at == std::string_view::npos)
        return "no glosses after the headword";
    std::string_view head = trim(line.substr(0, glosses_at));
    std::string_view reading;
    if (const auto open = head.find(" ["); open != std::string_view::npos && head.back() == ']') {
        // In "A [b]" open is 1 and the size 5: the reading starts at 3 and is 5 - 1 - 3 = 1 long,
        // the last 3 being the space and the two brackets.
        reading = head.substr(open + 2, head.size() - open - 3);
        head = trim(head.substr(0, open));
    }
    std::string text;
    if (!reading.empty()) {
        text += '[';
        text += reading;
        text += ']';
    }
    std::string_view rest = line.substr(glosses_at + 2);
    // "to eat/to bite/" gives two glosses; its closing slash leaves rest empty, which ends the
    // loop. Blank glosses between slashes are dropped.
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view gloss = trim(rest.substr(0, slash));
        if (!gloss.empty()) {
            if (!text.empty())
                text += text.back() == ']' ? " " : "; ";
            text += gloss;
        }
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
    }
    return append_word_list_line(word_list, head, text);
}

}  // namespace

bool import_edict(LineReader& lines, const WordListSink& sink, ImportCounts& counts, std::string& error,
                  const ImportProgress& progress, std::size_t total)
{
    counts = ImportCounts{};
    error.clear();
    std::string raw, word_list;
    while (lines.next(raw)) {
        if (progress)
            progress(counts.entries, static_cast<std::size_t>(lines.line_offset()), total);
        if (lines.was_cut()) {
            error = "line " + std::to_string(lines.line_number()) + ": longer than any entry a dictionary can hold";
            return false;
        }
        const std::u16string decoded = decode_euc_jp(raw);
        const std::string line = utf16_to_utf8(decoded);
        // The first line describes the file ("? /EDICT, ... /"), it is no entry.
        const bool header = lines.line_number() == 1 && line.find("/EDICT") != std::string::npos;
        if (header || line.empty()) {
            if (header)
                ++counts.skipped;
            continue;
        }
        // A headword with a character the table lacks could not be found.
        const bool unreadable_headword = decoded.substr(0, decoded.find(u" /")).find(u'\uFFFD') != std::u16string::npos;
        // The test covers all that stands before the first " /", so the reading too; U+FFFD in a
        // gloss is let through.
        const std::string reason =
            unreadable_headword ? "a headword character outside JIS X 0208" : append_edict_entry(line, word_list);
        if (reason.empty())
            ++counts.entries;
        else
            counts.leave_out(lines.line_number(), reason);
        if (word_list.size() >= IMPORT_FLUSH_BYTES) {
            if (!sink(word_list))
                return false;
            word_list.clear();
        }
    }
    // next also returns false on a failed read, and error_code tells that from the end of the
    // file. Lines still in word_list are then not handed on, though earlier pieces have already
    // gone to the sink.
    if (lines.error_code() == 0)
        return word_list.empty() || sink(word_list);
    error = std::strerror(lines.error_code());
    return false;
}
