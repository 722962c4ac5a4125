// The kept outcome of content detection: a lookup of a PDIC 4 file gives
// the same output with it, without it, and with it damaged or foreign.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dictionary/index_cache_store.h"
#include "kelmo-dict/detection_cache.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

TEST(DetectionCache, ReadsBackWhatItWroteAndNothingElse)
{
    const FileIdentity identity{1, 2, 3, 4, 5, 6};
    DetectedCodings found;
    found.kind = FileKind::kdic;
    found.known = true;
    found.index_encoding = ENCODING_JAPANESE;
    found.term_encoding = ENCODING_WESTERN;
    const std::string bytes = encode_detection(identity, 7, found);
    FileIdentity read_identity;
    std::int64_t taken = 0;
    DetectedCodings read;
    ASSERT_TRUE(parse_detection(bytes, read_identity, taken, read));
    EXPECT_EQ(read_identity, identity);
    EXPECT_EQ(taken, 7);
    EXPECT_EQ(read.kind, FileKind::kdic);
    EXPECT_EQ(read.index_encoding, ENCODING_JAPANESE);
    EXPECT_EQ(read.term_encoding, ENCODING_WESTERN);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parse_detection(bytes.substr(0, size), read_identity, taken, read)) << "cut to " << size;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
        EXPECT_FALSE(parse_detection(damaged, read_identity, taken, read)) << "changed at " << at;
    }
    // Sound checksums, but nothing a detection tells.
    found.index_encoding = 3;
    EXPECT_FALSE(parse_detection(encode_detection(identity, 7, found), read_identity, taken, read));
    found.index_encoding = ENCODING_WESTERN;
    found.kind = FileKind::unknown;
    EXPECT_FALSE(parse_detection(encode_detection(identity, 7, found), read_identity, taken, read));
}

TEST(DetectionCache, ALookupPrintsTheSameWithTheDetectionKeptDamagedOrForeign)
{
    TempFolder temp;
    ScopedEnvironment environment;
    environment.set("XDG_CACHE_HOME", temp.file("cache"));
    environment.clear("KELMO_NO_CACHE");
    // Latin-1 bytes: only the detection makes them Western.
    const std::string list = temp.write("words.tsv", "caf\xC3\xA9\tcoffee \xC3\xA0 la cr\xC3\xA8me\nna\xC3\xAFve\tsimple\n");
    const std::string dictionary = temp.file("words.dic");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", "--encoding", "western", list, dictionary}).status, 0);
    std::this_thread::sleep_for(std::chrono::nanoseconds(INDEX_CACHE_MARGIN_NS + 50'000'000));

    const std::vector<std::string> lookup = {"lookup", "--json", dictionary, "caf\xC3\xA9", "na\xC3\xAFve"};
    const ToolRun first = run_tool(lookup);
    ASSERT_EQ(first.status, 0) << first.err;
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file("cache") + "/kelmo"))
        if (entry.path().extension() == ".coding")
            kept = entry.path();
    ASSERT_FALSE(kept.empty()) << "the detection is kept";
    EXPECT_EQ(run_tool(lookup).out, first.out);
    EXPECT_EQ(run_tool(concat({"lookup", "--no-cache"}, {lookup.begin() + 1, lookup.end()})).out, first.out);

    const std::string good = TempFolder::read(kept);
    DetectedCodings japanese;
    japanese.kind = FileKind::pdic;
    japanese.known = true;
    japanese.index_encoding = japanese.term_encoding = ENCODING_JAPANESE;
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"cut", good.substr(0, good.size() - 1)},
        {"a byte changed", good.substr(0, 60) + static_cast<char>(good[60] ^ 0x01) + good.substr(61)},
        {"another file's, saying Japanese", encode_detection(FileIdentity{1, 2, 3, 4, 5, 6}, 0, japanese)},
    };
    for (const auto& [what, bytes] : damages) {
        FILE* out = std::fopen(kept.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        EXPECT_EQ(run_tool(lookup).out, first.out) << what;
    }
}

}  // namespace
