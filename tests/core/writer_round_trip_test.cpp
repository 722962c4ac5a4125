// Files from the dictionary writer, read back through the real readers: each
// headword must bring up a page that holds its entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "encoding/text_encoders.h"
#include "platform/base/wide_string.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Round-trips generated entries through the dictionary writers: a seeded generator makes headword
// and text pairs, which are sorted, encoded and written to a temporary file that the matching
// reader then opens. Looking up a headword must give a page on which the headword, its text and
// blank lines around them appear together. One Layout feeds both sides, so the encoding used for
// writing is also the one the reader is told. The tests at the end only pair layouts with
// alphabets.
struct TextEntry {
    std::u16string headword, text;  // text line breaks as CR LF
};

enum class Kind { pdic4, pdic5, kdic };

// Only the options that belong to kind are read. pdic4 and pdic5 take the same path below; what
// makes the file version 4 or 5 is the number inside pdic.
struct Layout {
    const char* name;
    Kind kind;
    int encoding;  // for the slot: 0 Western, 1 Japanese, 2 Unicode
    PdicWriterOptions pdic;
    KdicWriterOptions kdic;
};

// Passes on the encoder's own verdict. build() expects true for each string, so an alphabet may
// hold only characters that its layout's encoding can carry.
bool encode(int encoding, std::u16string_view text, std::string& out)
{
    out.clear();
    if (encoding == ENCODING_UNICODE)
        return encode_bocu1(text, out);
    if (encoding == ENCODING_JAPANESE)
        return encode_shift_jis(text, out);
    return encode_western(text, out);
}

// Length 0 gives an empty string. The alphabet must not be empty, and since none here has
// surrogate pairs, each unit drawn is a whole character.
std::u16string pick(std::mt19937& random, std::size_t length, const std::u16string& alphabet)
{
    std::u16string out;
    for (std::size_t i = 0; i < length; ++i)
        out += alphabet[random() % alphabet.size()];
    return out;
}

// Headwords sharing stems, texts with line breaks, a few texts longer than
// any block.
std::vector<TextEntry> make_entries(const std::u16string& letters, const std::u16string& text_letters, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::u16string> stems;
    for (int i = 0; i < 60; ++i)
        stems.push_back(pick(random, random() % 6 + 1, letters));
    std::vector<TextEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        // The suffix has 0 to 4 letters, so about one entry in five is a bare stem. With at most
        // 60 stems many headwords repeat with different texts, and the page has to show each of
        // them.
        std::u16string headword = stems[random() % stems.size()] + pick(random, random() % 5, letters);
        std::u16string text = pick(random, random() % 60, text_letters);
        if (i % 7 == 0)
            text += u"\r\n" + pick(random, 20, text_letters);
        // True for six entries, 0 to 2500. Only entry 0 also gets the extra line above, as 7 and
        // 500 next meet at 3500.
        if (i % 500 == 0)
            text += pick(random, 3000, text_letters);
        entries.push_back({headword, text});
    }
    return entries;
}

// Sorts its own copy, so the caller's list keeps its order. A failed encoding or write is recorded
// without stopping the test.
std::string build(const Layout& layout, std::vector<TextEntry> entries)
{
    // Stored in UTF-16 order, the order the readers' block choice compares
    // in; Shift-JIS byte order differs from it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TextEntry& a, const TextEntry& b) { return a.headword < b.headword; });
    std::vector<WriterEntry> encoded;
    for (const TextEntry& e : entries) {
        WriterEntry w;
        EXPECT_TRUE(encode(layout.encoding, e.headword, w.headword));
        EXPECT_TRUE(encode(layout.encoding, e.text, w.text));
        encoded.push_back(std::move(w));
    }
    std::string file, error;
    bool written;
    if (layout.kind == Kind::kdic) {
        KdicWriterOptions options = layout.kdic;
        // Set over whatever the layout says, because the sort above has already fixed the order.
        options.keep_order = true;
        written = write_kdic(std::move(encoded), options, file, error);
    } else {
        PdicWriterOptions options = layout.pdic;
        options.keep_order = true;
        written = write_pdic(std::move(encoded), options, file, error);
    }
    EXPECT_TRUE(written) << error;
    return file;
}

std::unique_ptr<Dictionary> open_reader(const Layout& layout, const std::string& path)
{
    // A named string, so that the pointer from c_str() stays valid through the constructor and
    // open().
    const std::u16string wide_path = utf8_to_utf16(path);
    std::unique_ptr<Dictionary> reader;
    if (layout.kind == Kind::kdic) {
        reader = std::make_unique<KdicDictionary>(wide_path.c_str(), layout.encoding, layout.encoding);
    } else {
        reader = std::make_unique<PdicDictionary>(wide_path.c_str(), layout.encoding, layout.encoding);
    }
    EXPECT_EQ(reader->open(), 1);
    return reader;
}

// Looks up every `step`-th entry (large records make each lookup costly).
void expect_entries_found(const Layout& layout, const std::vector<TextEntry>& entries, std::size_t step = 1)
{
    SCOPED_TRACE(layout.name);
    // In place before the reader opens, so that a message shown by open() is recorded.
    MessageRecorder messages;
    // Declared before the reader and so destroyed after it: the file outlasts its reader.
    TempFolder folder;
    const std::string path = folder.write("dictionary", build(layout, entries));
    std::unique_ptr<Dictionary> reader = open_reader(layout, path);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_GT(reader->entry_count(), 1);
    std::vector<WCHAR> page(RESULT_PAGE_UNITS);
    int missing = 0;
    for (std::size_t i = 0; i < entries.size(); i += step) {
        const TextEntry& e = entries[i];
        reader->lookup(page.data(), e.headword.c_str());
        // The blank line in front lets the first entry on the page match the same pattern as later
        // ones. With both ends framed, looking for "ab" can't succeed on the tail of "cab".
        const std::u16string shown = u"\r\n\r\n" + std::u16string(page.data());
        if (shown.find(u"\r\n\r\n" + e.headword + u"\r\n" + e.text + u"\r\n\r\n") == std::u16string::npos) {
            // Names the first three only; the count goes on and is reported at the end.
            if (++missing <= 3)
                ADD_FAILURE() << "not on its page: " << utf16_to_utf8(e.headword);
        }
    }
    EXPECT_EQ(missing, 0);
}

const std::u16string WESTERN_LETTERS = u"abcdeilmnorstu\u00E9\u00FC\u00DF\u00C5";
// The backslash is ordinary text here: followed by n it must come back as two characters.
const std::u16string WESTERN_TEXT = u"abcdefghijklmnopqrstuvwxyz ,.;\u00E0\u00E9\u00F6\\";
// KDIC reads every backslash-n as a line break, so its texts avoid that pair.
const std::u16string WESTERN_KDIC_TEXT = u"abcdefghijklmopqrstuvwxyz ,.;\u00E0\u00E9\u00F6\\";
// U+30BD and U+8868 are 83 5C and 95 5C in Shift-JIS, so their second byte equals a backslash.
// U+80FD in the texts (94 5C) does the same.
const std::u16string JAPANESE_LETTERS = u"\u3042\u3044\u3046\u304B\u304D\u30BD\u8868\u30A2\u65E5\u672C";
const std::u16string JAPANESE_TEXT = u"\u3042\u3044\u3046 \u30BD\u8868\u80FDabc\u8F9E\u66F8\uFF08\uFF09";
// BOCU-1 stores differences between neighbouring characters, so mixed scripts give it both small
// and large steps.
const std::u16string UNICODE_LETTERS = u"abz\u00E9\u03B1\u03B2\u0436\u0437\u05D0\u4E00\u4E8C\uAC00";
const std::u16string UNICODE_TEXT = u"text \u00E9\u03B1\u0436\u05D0\u4E00\uAC00\u20AC\uFFFD\u3042";

PdicWriterOptions pdic(int version, int block_size, bool wide, int extended)
{
    return PdicWriterOptions{version, block_size, wide, extended, false};
}

KdicWriterOptions kdic(int lines)
{
    KdicWriterOptions options;
    options.max_lines_per_record = lines;
    return options;
}

TEST(WriterRoundTrip, PdicVersion4WesternAndShiftJis)
{
    const std::vector<TextEntry> western = make_entries(WESTERN_LETTERS, WESTERN_TEXT, 1);
    const std::vector<TextEntry> japanese = make_entries(JAPANESE_LETTERS, JAPANESE_TEXT, 2);
    expect_entries_found({"v4 western", Kind::pdic4, 0, pdic(4, 1024, false, 0), {}}, western);
    expect_entries_found({"v4 western wide", Kind::pdic4, 0, pdic(4, 256, true, 300), {}}, western);
    expect_entries_found({"v4 japanese", Kind::pdic4, 1, pdic(4, 512, false, 0), {}}, japanese);
}

TEST(WriterRoundTrip, PdicVersion5Bocu1)
{
    const std::vector<TextEntry> entries = make_entries(UNICODE_LETTERS, UNICODE_TEXT, 3);
    expect_entries_found({"v5", Kind::pdic5, 2, pdic(5, 1024, false, 0), {}}, entries);
    expect_entries_found({"v5 wide", Kind::pdic5, 2, pdic(5, 64, true, 16), {}}, entries);
}

TEST(WriterRoundTrip, KdicWesternAndShiftJis)
{
    std::vector<TextEntry> western = make_entries(WESTERN_LETTERS, WESTERN_KDIC_TEXT, 4);
    // Puts a backslash right before a line break and another at the very end, the two places where
    // it could merge with what follows.
    western.push_back({u"slash", u"ends in a backslash\\\r\nnext line\\"});
    const std::vector<TextEntry> japanese = make_entries(JAPANESE_LETTERS, JAPANESE_TEXT, 5);
    expect_entries_found({"kdic western", Kind::kdic, 0, {}, kdic(250)}, western);
    // Step 11 looks up 273 of the 3001 entries.
    expect_entries_found({"kdic western large records", Kind::kdic, 0, {}, kdic(5000)}, western, 11);
    expect_entries_found({"kdic japanese", Kind::kdic, 1, {}, kdic(250)}, japanese);
}

}  // namespace
