// The index engine's seam: an index whose bytes come from memory, and one
// that also brings the order facts an earlier walk settled, choose as the
// index read and checked afresh does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dictionary/stored_index.h"
#include "encoding/text_encoders.h"
#include "support/dictionary_fixtures.h"

namespace {

// Bytes held in memory, as a kept index would hold them.
class MemorySource final : public IndexSource {
public:
    MemorySource(std::string bytes, IndexOrderFacts facts = {}) : bytes(std::move(bytes)), facts(facts) {}
    std::size_t read(std::size_t from, std::size_t count, unsigned char* into) override
    {
        const std::size_t got = from < bytes.size() ? std::min(count, bytes.size() - from) : 0;
        std::memcpy(into, bytes.data() + from, got);
        return got;
    }
    IndexOrderFacts known_order() const override { return facts; }

private:
    std::string bytes;
    IndexOrderFacts facts;
};

StoredIndex unread_index(const std::string& area, HeadwordCoding coding, IndexOrderFacts facts = {})
{
    StoredIndex index;
    const IndexLayout layout{area.size(), static_cast<int>(area.size() / 3 + 1), 2, coding};
    EXPECT_TRUE(index.adopt_unread(std::make_unique<MemorySource>(area, facts), layout));
    return index;
}

TEST(StoredIndexSource, FactsOfAnEarlierWalkGiveTheSameChoices)
{
    struct Case {
        const char* name;
        std::vector<std::string> headwords;
        HeadwordCoding coding;
    };
    std::string odd = "\xFF";  // a reset, which no encoder of plain text writes
    std::string bocu1_b, bocu1_d;
    encode_bocu1(u"b", bocu1_b);
    encode_bocu1(u"d", bocu1_d);
    const std::vector<Case> cases = {
        {"sorted", {"apple", "banana", "cherry", "date", "fig"}, HeadwordCoding::bytes_as_units},
        {"out of order", {"apple", "date", "banana", "cherry", "fig"}, HeadwordCoding::bytes_as_units},
        {"bocu-1 not plain", {bocu1_b, odd + bocu1_d, bocu1_d}, HeadwordCoding::bocu1},
    };
    const std::vector<std::u16string> words = {u"", u"a", u"banana", u"c", u"d", u"e", u"zz", u"\uFFFF"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string area;
        for (std::size_t i = 0; i < c.headwords.size(); ++i)
            area += pdic_index_entry(static_cast<std::uint32_t>(i), c.headwords[i]);

        // Learnt from scratch: every word, then the whole index settled.
        StoredIndex fresh = unread_index(area, c.coding);
        fresh.expect_several_lookups();
        std::vector<std::uint32_t> chosen;
        for (const auto& word : words) {
            std::uint32_t position = 0;
            ASSERT_TRUE(fresh.choose_position(word.c_str(), position));
            chosen.push_back(position);
        }
        const IndexOrderFacts facts = fresh.order_facts();
        ASSERT_TRUE(facts.settled);

        // From the kept bytes with those facts: settled before any lookup,
        // and the same choices.
        StoredIndex kept = unread_index(area, c.coding, facts);
        EXPECT_EQ(kept.order_facts(), facts);
        EXPECT_EQ(kept.entry_count(), static_cast<int>(c.headwords.size()));
        for (std::size_t w = 0; w < words.size(); ++w) {
            std::uint32_t position = 0;
            ASSERT_TRUE(kept.choose_position(words[w].c_str(), position));
            EXPECT_EQ(position, chosen[w]) << w;
        }
    }
}

}  // namespace
