// The stored-bytes filter never says "no" to a text that matches once
// decoded and folded: on canonical BOCU-1, on bytes no encoder writes but the
// decoder reads (three-byte forms wrapping to ASCII, reset bytes, spaces as
// differences), on Western text, with every folding; and it does say "no" to
// plain texts without the string.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/stored_text.h"
#include "encoding/text_encoders.h"
#include "search/stored_bytes_filter.h"
#include "search/text_folding.h"

namespace {

bool truly_matches(const std::string& stored, StoredCoding coding, const std::u16string& folded, FoldOptions fold)
{
    return TextFolder(fold).fold(decode_stored_text(stored, coding)).find(folded) != std::u16string::npos;
}

std::string bocu1(std::u16string_view text)
{
    std::string out;
    EXPECT_TRUE(encode_bocu1(text, out));
    return out;
}

const FoldOptions NO_FOLD{}, CASE{true, false, false}, KANA{false, false, true}, CASE_AND_KANA{true, false, true};

}  // namespace

TEST(StoredBytesFilter, NeverPassesOverAMatchInBytesTheDecoderReads)
{
    struct Case {
        const char* what;
        std::string stored;
        std::u16string pattern;
        FoldOptions fold;
    };
    const std::vector<Case> cases = {
        {"first character as a two-byte difference", bocu1(u"\u00E9cat"), u"cat", NO_FOLD},
        {"upper case, folded", bocu1(u"A CAT SAT"), u"cat", CASE},
        {"a three-byte form whose unit wraps to 'a'", "\xC8\xFB\xEF\x97", u"xa", NO_FOLD},
        {"reset bytes between the letters", "\xB3\xFF\xB1\xFF\xC4", u"cat", NO_FOLD},
        {"a space written as a difference", "\xB1\x70\xB2", u"a b", NO_FOLD},
        {"a line break written as a difference", "\xB1\x5A\xB2", u"a\nb", NO_FOLD},
        {"a match at the very end", bocu1(u"\u3042\u3044 the cat"), u"cat", KANA},
        {"leading spaces in the pattern", bocu1(u"\u00E9  cat"), u"  cat", NO_FOLD},
    };
    for (const Case& c : cases) {
        const std::u16string folded = TextFolder(c.fold).fold(c.pattern);
        ASSERT_TRUE(truly_matches(c.stored, StoredCoding::bocu1, folded, c.fold)) << c.what;
        const auto filter = StoredBytesFilter::make(folded, c.fold, StoredCoding::bocu1);
        ASSERT_NE(filter, nullptr) << c.what;
        EXPECT_TRUE(filter->may_match(c.stored)) << c.what;
        EXPECT_TRUE(filter->may_match_within("\x10\x03" + c.stored + std::string(40, '\x91'))) << c.what;
    }
}

TEST(StoredBytesFilter, PassesOverTextsThatCannotMatchAndDeclinesWhereItCannotBeExact)
{
    const auto filter = StoredBytesFilter::make(u"cat", NO_FOLD, StoredCoding::bocu1);
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->may_match(bocu1(u"the dog lay on a rug, \u00E9t\u00E9")));
    EXPECT_FALSE(filter->may_match(bocu1(u"CAT")));
    EXPECT_FALSE(filter->may_match(""));
    // Three-byte forms of characters of the BMP decode to no ASCII unit from
    // the initial state: such a text is still looked at in its bytes.
    EXPECT_FALSE(filter->may_match(bocu1(u"[\u30AB\u30C3\u30D1] (n) kappa; \u732B")));
    EXPECT_TRUE(filter->may_match(bocu1(u"[\u30AB\u30C3\u30D1] (n) cat; \u732B")));
    // Among a block's bytes too: Japanese texts hold leads of three-byte
    // forms and reset bytes read as trails, which do not wrap to ASCII.
    std::string block;
    for (char16_t c = 0x4E00; c < 0x9FA0; c += 97) {
        const std::u16string entry = {u'[', c,    u'\u3042', static_cast<char16_t>(c + 3), u']', u' ', u'd',
                                      u'o', u'g', u' '};
        block += bocu1(entry) + '\0' + "\x05\x10";
    }
    ASSERT_NE(block.find('\xFF'), std::string::npos);
    ASSERT_NE(block.find('\xFB'), std::string::npos);
    EXPECT_FALSE(filter->may_match_within(block));
    EXPECT_TRUE(filter->may_match_within(block + bocu1(u"\u732B cat")));
    const auto western = StoredBytesFilter::make(u"\u00E9t\u00E9", CASE, StoredCoding::western);
    ASSERT_NE(western, nullptr);
    EXPECT_TRUE(western->may_match("en \xC9T\xC9"));
    EXPECT_FALSE(western->may_match("en hiver"));

    struct Declined {
        const char* what;
        std::u16string folded;
        FoldOptions fold;
        StoredCoding coding;
    };
    const std::vector<Declined> declined = {
        {"a character beyond ASCII", u"\u00E9t\u00E9", NO_FOLD, StoredCoding::bocu1},
        {"the Kelvin sign folds to k", u"kilo", CASE, StoredCoding::bocu1},
        {"full-width forms fold to ASCII", u"cat", {false, true, false}, StoredCoding::bocu1},
        {"DEL", u"a\u007Fb", NO_FOLD, StoredCoding::bocu1},
        {"one character only", u"a", NO_FOLD, StoredCoding::bocu1},
        {"spaces only", u"   ", NO_FOLD, StoredCoding::bocu1},
        {"Shift-JIS", u"cat", NO_FOLD, StoredCoding::shift_jis},
        {"nothing", u"", NO_FOLD, StoredCoding::western},
    };
    for (const Declined& d : declined)
        EXPECT_EQ(StoredBytesFilter::make(d.folded, d.fold, d.coding), nullptr) << d.what;
}

TEST(StoredBytesFilter, RandomBytesNeverHideAMatch)
{
    // Bytes from a palette that makes matches likely: the pattern's letters
    // in both cases, spaces both ways, leads of every length, resets, trails.
    const std::string palette =
        "\xB1\x91\xB3\x93\xC4\xA4\x20\x70\x0A\x5A\x22\x24\xFB\xFE\xFF\x30\x4F\xD0\xFA\xC8\x01\x07";
    const std::vector<std::u16string> patterns = {u"cat", u"ta", u"a c", u"CAT", u" at", u"act\n"};
    const std::vector<FoldOptions> folds = {NO_FOLD, CASE, KANA, CASE_AND_KANA};
    struct Made {
        std::u16string folded;
        FoldOptions fold;
        StoredCoding coding;
        std::unique_ptr<StoredBytesFilter> filter;
    };
    std::vector<Made> made;
    for (const std::u16string& pattern : patterns)
        for (const FoldOptions fold : folds)
            for (const StoredCoding coding : {StoredCoding::bocu1, StoredCoding::western}) {
                const std::u16string folded = TextFolder(fold).fold(pattern);
                if (auto filter = StoredBytesFilter::make(folded, fold, coding))
                    made.push_back({folded, fold, coding, std::move(filter)});
            }
    std::mt19937 random(22);
    int matched = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string stored;
        const int length = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < length; ++i) {
            if (random() % 10 == 0) {
                // A three-byte form that wraps around to one of the letters.
                stored += "\xFB\xEF";
                stored.push_back(static_cast<char>("act"[random() % 3] + 54));
                continue;
            }
            stored.push_back(random() % 8 == 0 ? static_cast<char>(1 + random() % 255)
                                               : palette[random() % palette.size()]);
        }
        const Made& m = made[random() % made.size()];
        if (!truly_matches(stored, m.coding, m.folded, m.fold))
            continue;
        ++matched;
        ASSERT_TRUE(m.filter->may_match(stored)) << "round " << round;
        ASSERT_TRUE(m.filter->may_match_within("\xD0" + stored)) << "round " << round;
    }
    EXPECT_GT(matched, 100);  // the palette does make matches
}
