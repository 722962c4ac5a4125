// The kept headword list's file format: it reads back the list it wrote and
// refuses anything else, cut, changed or self-contradicting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/byte_order.h"
#include "search/kept_headwords.h"

namespace {

// Six headwords cover the shapes the format has to carry: an empty one, kana, a character that
// takes two UTF-16 units, and neighbours that share a part.
HeadwordList sample_list()
{
    HeadwordList list;
    const char16_t* words[] = {u"apple", u"apricot", u"", u"\u3042\u3044", u"\U0001F600 face", u"zebra"};
    std::uint32_t part = 3;
    // Counting from 3 and halving gives the parts 1, 2, 2, 3, 3, 4: rising with repeats and not
    // from zero, so a zero written over the second one is a fall.
    for (const char16_t* word : words)
        list.add(word, part++ / 2);
    return list;
}

KeptHeadwordsKey sample_key()
{
    KeptHeadwordsKey key;
    key.identity = FileIdentity{65024, 1234567, 206260480, 1767000000123456789, 1767000000223456789, 0xABCDEF};
    key.identity_taken_ns = 1767000009000000000;
    key.kind = 1;
    key.coding = 2;
    return key;
}

bool parses(const std::string& bytes, KeptHeadwordsKey& key, HeadwordList& list)
{
    // The parser gets the shared pointer along with the raw pointer into the same string, so a
    // list that goes on referring to those bytes can keep them alive after this function returns.
    auto kept = std::make_shared<const std::string>(bytes);
    return parse_kept_headwords(kept, reinterpret_cast<const unsigned char*>(kept->data()), kept->size(), key, list);
}

// The bytes with their checksum made to match, so the field checks decide.
std::string resealed(std::string bytes)
{
    // The last eight bytes hold the little-endian hash of all bytes before them, so the input must
    // be at least eight bytes long.
    auto* raw = reinterpret_cast<unsigned char*>(bytes.data());
    store_u64le(raw + bytes.size() - 8, hash_wide(raw, bytes.size() - 8));
    return bytes;
}

TEST(KeptHeadwords, ReadsBackWhatItWroteAndNothingElse)
{
    const HeadwordList list = sample_list();
    const std::string bytes = encode_kept_headwords(sample_key(), list);
    KeptHeadwordsKey key;
    HeadwordList read;
    ASSERT_TRUE(parses(bytes, key, read));
    EXPECT_EQ(key, sample_key());
    ASSERT_EQ(read.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(read.headword(i), list.headword(i));
        EXPECT_EQ(read.part(i), list.part(i));
        EXPECT_EQ(read.first_of_part(i), list.first_of_part(i));
    }

    // Cut anywhere, one byte longer, or any bit changed: refused, and the
    // list is left as it was.
    const HeadwordList untouched = sample_list();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // A fresh copy for each cut, so the size check speaks of this one refused parse. The first
        // cut, at 0, is the empty file.
        HeadwordList kept = untouched;
        EXPECT_FALSE(parses(bytes.substr(0, size), key, kept)) << "cut at " << size;
        EXPECT_EQ(kept.size(), untouched.size());
    }
    EXPECT_FALSE(parses(bytes + '\0', key, read));
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            EXPECT_FALSE(parses(damaged, key, read)) << "bit " << bit << " of byte " << at;
        }

    // Checksums that match, over fields that disagree.
    const std::size_t ends = 80, parts_at = ends + 4 * list.size(), units_at = ends + 8 * list.size();
    struct Case {
        const char* what;
        std::size_t at;
        unsigned char value;
    };
    // With six headwords the four-byte ends start at 80, the four-byte parts at 104 and the
    // two-byte units at 128.
    const Case cases[] = {
        {"an unknown kind", 12, 0},
        {"another unknown kind", 12, 3},
        {"an unknown coding", 13, 3},
        {"reserved bytes set", 14, 1},
        {"ends that fall", ends + 4, 1},
        {"a last end short of the units", ends + 4 * (list.size() - 1), 1},
        {"parts that fall", parts_at + 4, 0},
        {"more headwords than the bytes hold", 72, 7},
        {"more units than the bytes hold", 76, 99},
        {"padding that is not zero", units_at + 2 * list.units().size(), 1},
    };
    for (const Case& c : cases) {
        std::string contradicting = bytes;
        // A change inside the checksum would be overwritten by resealed, and the case would then
        // parse the unchanged file.
        ASSERT_LT(c.at, contradicting.size() - 8) << c.what;
        contradicting[c.at] = static_cast<char>(c.value);
        EXPECT_FALSE(parses(resealed(contradicting), key, read)) << c.what;
    }

    // An empty list is a list.
    ASSERT_TRUE(parses(encode_kept_headwords(sample_key(), HeadwordList{}), key, read));
    // The first parse filled this list with six headwords, so zero shows that a good parse
    // replaces the list instead of adding to it.
    EXPECT_EQ(read.size(), 0u);
}

}  // namespace
