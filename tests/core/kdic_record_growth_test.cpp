// More entries than the record count holds at the asked record size: the
// KDIC writer groups them again at larger sizes until the file can count its
// records, and every entry is still there.
#include <gtest/gtest.h>

#include "dictionary/dictionary_writer.h"
#include "dictionary/entry_walk.h"

TEST(KdicRecordGrowth, RecordsGrowUntilTheRecordCountHoldsThem)
{
    std::vector<WriterEntry> entries;
    for (int i = 0; i < 70000; ++i) {
        // Appended rather than "w" + ...: GCC 12's -Wrestrict misreads that at -O2.
        std::string word = "w";
        word += std::to_string(100000 + i);
        entries.push_back({word, "text " + word});
    }
    KdicWriterOptions options;
    options.max_record_text_bytes = 1;  // one line a record: 70,000 records asked
    std::string file, error;
    ASSERT_TRUE(write_kdic(entries, options, file, error)) << error;

    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    KdicLayout layout;
    ASSERT_TRUE(read_kdic_layout(data, file.size(), layout, error)) << error;
    EXPECT_LE(layout.record_count, 65535u);
    std::size_t walked = 0;
    bool in_order = true;
    WalkVisitor visitor;
    visitor.entries = [&](std::uint32_t, const std::vector<RawEntry>& records) {
        for (const RawEntry& entry : records)
            in_order = in_order && entry.headword == entries[walked++].headword;
    };
    visitor.problem = [](std::uint32_t number, const std::string& reason) { ADD_FAILURE() << number << " " << reason; };
    walk_kdic_entries(data, file.size(), layout, visitor);
    EXPECT_EQ(walked, entries.size());
    EXPECT_TRUE(in_order);
}
