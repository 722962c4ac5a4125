// Whole files from the writer, cut at every length and with bytes changed at
// random: each opens or is refused, and every lookup leaves a sound page.
// Run under the asan preset, this also shows any read or write out of bounds.

#include <gtest/gtest.h>

#include <random>

#include "dictionary/dictionary_writer.h"
#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "encoding/text_encoders.h"
#include "support/dictionary_fixtures.h"
#include "support/message_recorder.h"
#include "support/opened_reader.h"
#include "support/temp_folder.h"

namespace {

// One file format to build and read back. The encoding picks the encoder for the entries and is
// also handed to the reader, so both sides agree on an undamaged file.
struct Layout {
    const char* name;
    bool kdic;
    int version;  // PDIC only
    bool wide;
    std::int32_t encoding;
};

// Entries with shared stems, a few long enough to span blocks, Japanese text
// where the layout has it.
std::vector<WriterEntry> entries_for(const Layout& layout)
{
    std::vector<std::u16string> headwords = {u"a",      u"ab", u"abc", u"apple", u"apply", u"b",
                                             u"banana", u"c",  u"cat", u"dog",   u"zebra", u"zoo"};
    std::vector<WriterEntry> entries;
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        std::u16string text = u"text of " + headwords[i];
        if (layout.encoding == ENCODING_JAPANESE || layout.encoding == ENCODING_UNICODE)
            text += u" \u3042\u65E5\u672C";
        // Hits indexes 0, 5 and 10, which are "a", "b" and "zebra". The word "apply", looked up by
        // the test of whole files, keeps its short text.
        if (i % 5 == 0)
            text += std::u16string(150, u'x');
        WriterEntry entry;
        bool ok = true;
        // PDIC version 5 takes BOCU-1 whatever the encoding field says; in the other layouts the
        // encoding decides.
        if (layout.encoding == ENCODING_UNICODE || (!layout.kdic && layout.version == 5)) {
            ok = encode_bocu1(headwords[i], entry.headword) && encode_bocu1(text, entry.text);
        } else if (layout.encoding == ENCODING_JAPANESE) {
            ok = encode_shift_jis(headwords[i], entry.headword) && encode_shift_jis(text, entry.text);
        } else {
            ok = encode_western(headwords[i], entry.headword) && encode_western(text, entry.text);
        }
        // A character the encoding cannot express would make a test file other than the one
        // intended, so it is reported here. Like the check in build(), this has to be EXPECT:
        // ASSERT returns without a value and does not compile in a function that returns one.
        EXPECT_TRUE(ok);
        entries.push_back(entry);
    }
    return entries;
}

std::string build(const Layout& layout)
{
    std::string file;
    std::string error;
    bool written = false;
    if (layout.kdic) {
        KdicWriterOptions options;
        // A low limit, so that a dozen entries are not simply gathered in one large record.
        options.max_lines_per_record = 3;
        written = write_kdic(entries_for(layout), options, file, error);
    } else {
        PdicWriterOptions options;
        options.version = layout.version;
        // Small against the texts with 150 extra characters, so oversized entries occur beside
        // ones that fit easily.
        options.block_size = 64;
        options.wide_block_numbers = layout.wide;
        written = write_pdic(entries_for(layout), options, file, error);
    }
    EXPECT_TRUE(written) << error;
    return file;
}

// Besides words that are present: the empty word, "zz", which sorts after the last headword, a
// character that Western text cannot hold, and the highest UTF-16 unit.
const std::u16string WORDS[] = {u"", u"a", u"apply", u"b", u"cat", u"zz", u"\u3042", u"\uFFFF"};

// Opens the bytes and looks every word up; pages are checked by look_up.
void open_and_look_up(const TempFolder& folder, const Layout& layout, const std::string& bytes)
{
    // A generic lambda, because the two calls below pass readers of different types.
    auto exercise = [&](auto opened) {
        // A refusal is a valid outcome for damaged bytes, so it ends the exercise without a
        // failure.
        if (opened.result != 1)
            return;
        PageBuffer page;
        for (const std::u16string& word : WORDS)
            opened.look_up(word, page);
        // Damage can change the headwords themselves, so the entries are also looked up under the
        // names the reader now reports, which WORDS cannot foresee.
        for (int i = 0; i < opened.reader->entry_count(); ++i)
            opened.look_up(opened.reader->entry(i).headword, page);
    };
    if (layout.kdic)
        exercise(open_reader<KdicDictionary>(folder, bytes, layout.encoding, layout.encoding));
    else
        exercise(open_reader<PdicDictionary>(folder, bytes, layout.encoding, layout.encoding));
}

// Version and wide block numbers are read for PDIC alone, hence the 0 and false in the KDIC rows.
const Layout LAYOUTS[] = {
    {"PDIC 4 Western", false, 4, false, ENCODING_WESTERN},
    {"PDIC 4 Shift-JIS, wide block numbers", false, 4, true, ENCODING_JAPANESE},
    {"PDIC 5", false, 5, false, ENCODING_UNICODE},
    {"KDIC Western", true, 0, false, ENCODING_WESTERN},
    {"KDIC Shift-JIS", true, 0, false, ENCODING_JAPANESE},
};

TEST(ReaderDamage, WholeFilesOpenAndFindEveryEntry)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        TempFolder folder;
        MessageRecorder messages;
        std::string file = build(layout);
        // Holds the reader through its base type, so the checks below are written once for both
        // formats.
        OpenedReader<Dictionary> opened;
        if (layout.kdic) {
            auto kdic = open_reader<KdicDictionary>(folder, file, layout.encoding, layout.encoding);
            opened.reader = std::move(kdic.reader);
            opened.result = kdic.result;
        } else {
            auto pdic = open_reader<PdicDictionary>(folder, file, layout.encoding, layout.encoding);
            opened.reader = std::move(pdic.reader);
            opened.result = pdic.result;
        }
        // Without this, the lines below would call into a reader that did not open.
        ASSERT_EQ(opened.result, 1);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_GT(opened.reader->entry_count(), 2);
        // The expected page has the headword, a CR LF and then the start of the text that
        // entries_for made.
        std::u16string page = opened.look_up(u"apply");
        EXPECT_NE(page.find(u"apply\r\ntext of apply"), std::u16string::npos);
    }
}

TEST(ReaderDamage, EveryCutLength)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        TempFolder folder;
        MessageRecorder messages;
        const std::string file = build(layout);
        // Starts with an empty file and, because of <=, ends with the whole one.
        for (std::size_t length = 0; length <= file.size(); ++length)
            open_and_look_up(folder, layout, file.substr(0, length));
    }
}

TEST(ReaderDamage, RandomlyChangedBytes)
{
    // The seed is fixed and the standard defines the engine's output, so a failure comes back on
    // the next run. One generator serves the whole table: adding or moving a layout changes the
    // damage done to those after it.
    std::mt19937 random(5);
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        TempFolder folder;
        MessageRecorder messages;
        const std::string file = build(layout);
        for (int round = 0; round < 400; ++round) {
            // A fresh copy for this round, so damage does not pile up from earlier ones.
            std::string damaged = file;
            // 1 to 8 changes. Two may hit the same place.
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int c = 0; c < changes; ++c) {
                // Half the changes hit the headers and the index, where the
                // numbers that steer the reader live.
                std::size_t at = random() % 2 == 0 ? random() % std::min<std::size_t>(damaged.size(), 400)
                                                   : random() % damaged.size();
                // Keeps the low byte of the number. It can equal the byte already there, so a
                // round may leave the file whole, which open_and_look_up accepts as well.
                damaged[at] = static_cast<char>(random());
            }
            open_and_look_up(folder, layout, damaged);
        }
    }
}

}  // namespace
