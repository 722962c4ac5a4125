// Walking every entry of a file straight from its bytes: whole files give
// back exactly what was written, in file order, whatever the index order;
// cut or changed files never fault, and what they lose is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "dictionary/dictionary_writer.h"
#include "dictionary/entry_walk.h"
#include "dictionary/stored_text.h"
#include "encoding/text_encoders.h"

namespace {

// One way of writing a test file. The KDIC rows leave version and wide at 0 and false because
// build passes those two on only in the PDIC options. coding governs both headwords and texts.
struct Layout {
    const char* name;
    bool kdic;
    int version;
    bool wide;
    StoredCoding coding;
};

const Layout LAYOUTS[] = {
    {"PDIC 4 Western", false, 4, false, StoredCoding::western},
    {"PDIC 4 Shift-JIS, wide block numbers", false, 4, true, StoredCoding::shift_jis},
    {"PDIC 5", false, 5, false, StoredCoding::bocu1},
    {"KDIC Western", true, 0, false, StoredCoding::western},
    {"KDIC Shift-JIS", true, 0, false, StoredCoding::shift_jis},
};

// Any coding other than bocu1 and shift_jis takes the Western encoder. A text the coding cannot
// hold fails the test through EXPECT_TRUE, but the function still returns whatever out holds.
std::string encode(StoredCoding coding, std::u16string_view text)
{
    std::string out;
    const bool ok = coding == StoredCoding::bocu1       ? encode_bocu1(text, out)
                    : coding == StoredCoding::shift_jis ? encode_shift_jis(text, out)
                                                        : encode_western(text, out);
    EXPECT_TRUE(ok);
    return out;
}

// Shared stems (prefix counts), a line break, equal headwords, and texts
// long enough to make blocks span several.
std::vector<WriterEntry> entries_for(const Layout& layout)
{
    // Already in ascending byte order, so a test that needs another order has to rearrange the
    // list. Both cat entries also get the same text, as neither stands at a multiple of five: the
    // tests see that two come back, not which was first.
    const std::u16string headwords[] = {u"a",      u"ab",  u"abc", u"apple", u"apply", u"b",
                                        u"banana", u"cat", u"cat", u"dog",   u"zebra", u"zoo"};
    std::vector<WriterEntry> entries;
    int i = 0;
    for (const std::u16string& headword : headwords) {
        std::u16string text = u"text of " + headword + u"\r\nsecond line";
        // Kana and kanji have no place in a Western single-byte coding, so encode would fail on
        // them there.
        if (layout.coding != StoredCoding::western)
            text += u" \u3042\u65E5\u672C";
        // Entries 0, 5 and 10 (a, b and zebra) get 150 more units, well over the block_size of 64
        // that build sets.
        if (i++ % 5 == 0)
            text += std::u16string(150, u'x');
        entries.push_back({encode(layout.coding, headword), encode(layout.coding, text)});
    }
    return entries;
}

// Takes the entries by value because the writers are handed them by move; callers go on using
// their own list as the expected result. A failed write is reported with the writer's error, and
// the file is returned even then.
std::string build(const Layout& layout, std::vector<WriterEntry> entries, bool keep_order = false)
{
    std::string file, error;
    bool written;
    if (layout.kdic) {
        KdicWriterOptions options;
        options.max_lines_per_record = 3;
        options.keep_order = keep_order;
        written = write_kdic(std::move(entries), options, file, error);
    } else {
        PdicWriterOptions options;
        options.version = layout.version;
        options.block_size = 64;
        options.wide_block_numbers = layout.wide;
        options.keep_order = keep_order;
        written = write_pdic(std::move(entries), options, file, error);
    }
    EXPECT_TRUE(written) << error;
    return file;
}

// What a walk gave back. With layout_read false no walk took place, so the two lists are empty.
struct Walked {
    bool layout_read = false;
    std::vector<RawEntry> entries;
    std::vector<std::string> problems;
};

Walked walk(const Layout& layout, const std::string& file)
{
    Walked walked;
    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    WalkVisitor visitor;
    // Each call appends its batch, so the list keeps the order in which the walk delivers entries;
    // the order check in the first test rests on this.
    visitor.entries = [&](std::uint32_t, const std::vector<RawEntry>& entries) {
        walked.entries.insert(walked.entries.end(), entries.begin(), entries.end());
    };
    // Problems with a number and those of the whole file share one list; here the number goes in
    // front, so that a failed expectation shows where the problem was.
    visitor.problem = [&](std::uint32_t number, const std::string& reason) {
        walked.problems.push_back(std::to_string(number) + " " + reason);
    };
    visitor.file_problem = [&](const std::string& reason) { walked.problems.push_back(reason); };
    std::string error;
    if (layout.kdic) {
        KdicLayout kdic;
        walked.layout_read = read_kdic_layout(data, file.size(), kdic, error);
        if (walked.layout_read)
            walk_kdic_entries(data, file.size(), kdic, visitor);
    } else {
        PdicLayout pdic;
        walked.layout_read = read_pdic_layout(data, file.size(), pdic, error);
        if (walked.layout_read)
            walk_pdic_entries(data, file.size(), pdic, visitor);
    }
    return walked;
}

// Compares the stored bytes without decoding them, so a fault in a decoder can neither hide nor
// cause a difference.
bool same_entry(const RawEntry& a, const WriterEntry& b)
{
    return a.headword == b.headword && a.text == b.text;
}

TEST(EntryWalk, WholeFilesGiveBackEveryEntryInFileOrder)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        std::vector<WriterEntry> entries = entries_for(layout);
        // Out of order, and stored so: the walk follows the file, not the index.
        std::reverse(entries.begin(), entries.end());
        for (bool keep_order : {false, true}) {
            std::vector<WriterEntry> expected = entries;
            // Without keep_order the entries are expected in ascending unsigned byte order of
            // their encoded headwords, equal ones as given. With it the reversed list stands, from
            // zoo down to a.
            if (!keep_order)
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const WriterEntry& a, const WriterEntry& b) { return a.headword < b.headword; });
            const Walked walked = walk(layout, build(layout, entries, keep_order));
            ASSERT_TRUE(walked.layout_read);
            // front() is evaluated only when the expectation fails, and then the list has at least
            // one problem.
            EXPECT_TRUE(walked.problems.empty()) << walked.problems.front();
            // Has to stop the test on a difference, since the loop below uses the indexes of
            // expected on walked.entries.
            ASSERT_EQ(walked.entries.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_TRUE(same_entry(walked.entries[i], expected[i])) << i << ": " << walked.entries[i].headword;
        }
    }
}

// A cut file loses entries only with a report; a changed byte may make
// anything of its part, but the walk ends without a fault.
TEST(EntryWalk, CutAndChangedFilesReportWhatTheyLose)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        const std::vector<WriterEntry> entries = entries_for(layout);
        const std::string file = build(layout, entries);
        // Tries every cut from the empty file to one byte short of the whole.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const Walked walked = walk(layout, file.substr(0, length));
            // A refused layout is itself the report of the loss, so nothing more is asked of such
            // a cut.
            if (!walked.layout_read)
                continue;
            // Whatever still comes out must be a complete entry: a headword with half its text
            // matches none of those written. The search ignores position, so entries missing in
            // between are allowed here.
            for (const RawEntry& entry : walked.entries)
                EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                        [&](const WriterEntry& e) { return same_entry(entry, e); }))
                    << "cut at " << length;
            // A cut that costs no entry may pass without a problem; one that leaves 11 of the 12
            // may not.
            if (walked.entries.size() < entries.size()) {
                EXPECT_FALSE(walked.problems.empty()) << "cut at " << length << " lost entries silently";
            }
        }
        // The fixed seed, set anew for each layout, gives the same damaged files on every run, so
        // a failure can be repeated.
        std::mt19937 random(7);
        for (int round = 0; round < 2000; ++round) {
            std::string changed = file;
            // Changes at most three bytes: places may coincide, and a drawn value may equal the
            // old one.
            for (int n = 0; n < 3; ++n)
                changed[random() % changed.size()] = static_cast<char>(random() & 0xFF);
            // The result is dropped on purpose, as damaged bytes can still form believable
            // entries. Only a crash, a hang or a sanitizer report can fail this part.
            walk(layout, changed);
        }
    }
}

TEST(EntryWalk, FileKindComesFromTheContent)
{
    // Picked by place: row 0 is a PDIC layout and row 3 a KDIC one, so reordering LAYOUTS means
    // changing these indexes.
    const Layout pdic = LAYOUTS[0];
    const Layout kdic = LAYOUTS[3];
    const std::string pdic_file = build(pdic, entries_for(pdic));
    const std::string kdic_file = build(kdic, entries_for(kdic));
    const auto kind = [](const std::string& bytes) {
        return detect_file_kind(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    EXPECT_EQ(kind(pdic_file), FileKind::pdic);
    EXPECT_EQ(kind(kdic_file), FileKind::kdic);
    EXPECT_EQ(kind(""), FileKind::unknown);
    // The explicit length of 7 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after "xx".
    EXPECT_EQ(kind(std::string("xx\0PDIC", 7)), FileKind::unknown);
    EXPECT_EQ(kind(kdic_file.substr(0, 70)), FileKind::unknown);
}

// shift_jis is the expected answer of the guess, kept apart from coding, which says how the sample
// is encoded.
struct GuessCase {
    const char* name;
    std::u16string text;
    StoredCoding coding;
    bool shift_jis;
};

TEST(CodingGuess, TellsShiftJisFromWesternBytes)
{
    const GuessCase cases[] = {
        {"Japanese", u"\u308A\u3093\u3054\u3002apple \u65E5\u672C\u8A9E", StoredCoding::shift_jis, true},
        {"half-width kana with kanji", u"\uFF71\uFF72 \u6F22\u5B57", StoredCoding::shift_jis, true},
        {"French", u"\u00E9t\u00E9, na\u00EFve caf\u00E9, \u00C0 bient\u00F4t", StoredCoding::western, false},
        {"German", u"Z\u00FCrich, Stra\u00DFe, \u00C4rger", StoredCoding::western, false},
        {"ASCII", u"plain words", StoredCoding::western, false},
    };
    for (const GuessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new guess for each case, so that no bytes of one sample bear on the next. Plain ASCII
        // is the same in both codings, and the expected answer for it is false.
        CodingGuess guess;
        guess.add(encode(c.coding, c.text));
        EXPECT_EQ(guess.is_shift_jis(), c.shift_jis);
        // Also checks the round trip: decoding with the coding used for encoding must restore the
        // text.
        EXPECT_EQ(decode_stored_text(encode(c.coding, c.text), c.coding), c.text);
    }
}

}  // namespace
