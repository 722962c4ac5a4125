// kelmo-dict export stardict: the index in the order StarDict searches,
// shared headwords merged, dictzip chunks that inflate on their own, and the
// real sdcv finding every headword with its text.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kelmo-dict/dictzip_writer.h"
#include "kelmo-dict/stardict_writer.h"
#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

// The casts matter where char is signed: a byte of 0x80 or more would otherwise widen to a
// negative number. The bytes 2C 01 give 0x2C + 0x01 * 256 = 300.
unsigned u16le(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The window bits choose the wrapping zlib expects: 16 + MAX_WBITS reads a gzip header and
// trailer, -MAX_WBITS reads bare deflate data. The result can be no longer than the 1 MiB buffer.
std::string inflate_from(const std::string& bytes, std::size_t at, std::size_t size, int window_bits)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, window_bits), Z_OK);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    // Z_STREAM_END needs a final block. A single chunk has none and stops at Z_OK once its input
    // is used up.
    EXPECT_TRUE(result == Z_OK || result == Z_STREAM_END) << result;
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(DictzipTest, WholeStreamIsGzipAndEveryChunkInflatesAlone)
{
    std::string data;
    // At least 1000 bytes beyond three full chunks make a fourth, short one, so a partial last
    // chunk is tested too.
    for (int i = 0; data.size() < 3 * DICTZIP_CHUNK + 1000; ++i)
        data += "line " + std::to_string(i * 7919 % 100003) + "\n";
    std::string packed, error;
    ASSERT_TRUE(write_dictzip(data, packed, error)) << error;
    EXPECT_EQ(inflate_from(packed, 0, packed.size(), 16 + MAX_WBITS), data);

    // The extra field: "RA", version 1, chunk length and count, then sizes.
    ASSERT_EQ(packed[3] & 0x04, 0x04);
    const std::size_t extra = u16le(packed, 10);
    ASSERT_EQ(packed.substr(12, 2), "RA");
    EXPECT_EQ(u16le(packed, 16), 1u);
    EXPECT_EQ(u16le(packed, 18), DICTZIP_CHUNK);
    const std::size_t chunks = u16le(packed, 20);
    ASSERT_EQ(chunks, 4u);
    // The compressed data starts here only while the header carries no file name, comment or
    // checksum after the extra field.
    std::size_t at = 12 + extra;
    for (std::size_t i = 0; i < chunks; ++i) {
        // The sizes start at 22: 12 bytes of header, 4 for the subfield's id and length, 6 for
        // version, chunk length and count.
        const std::size_t size = u16le(packed, 22 + 2 * i);
        // Each call starts with an empty window, so a back-reference into an earlier chunk would
        // fail. For the last chunk substr stops at the end of the data.
        EXPECT_EQ(inflate_from(packed, at, size, -MAX_WBITS), data.substr(i * DICTZIP_CHUNK, DICTZIP_CHUNK)) << i;
        at += size;
    }
    // Only the stream's closing block stands between the chunks and the trailer.
    EXPECT_LT(at + 8, packed.size());
    EXPECT_GE(at + 8 + 16, packed.size());
}

TEST(StardictTest, IndexOrderFoldsAsciiCaseThenComparesBytes)
{
    // "B" (42) comes after "abc" (61 ...) because case is folded first; "A" comes before "a"
    // because bytes break the tie. The UTF-8 words come last only if bytes compare as unsigned.
    const std::vector<std::string> sorted = {"A", "a", "Ab", "ab", "abc", "B", "b", "z", "\xC3\xA9", "\xE3\x81\x82"};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(stardict_less(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        EXPECT_FALSE(stardict_less(sorted[i + 1], sorted[i])) << sorted[i + 1];
    }
    const StardictFiles files = make_stardict({{"b", "second"}, {"a", "first"}, {"b", "third"}}, "Name\nwith break");
    EXPECT_EQ(files.word_count, 2u);
    EXPECT_EQ(files.dict, "firstsecond\n\nthird");
    // A record is the word, a NUL, then offset and size as four big-endian bytes each: 1 + 1 + 8 =
    // 10, twice. The merged "b" starts after "first" at 5 and is 6 + 2 + 5 = 13 long. The literal
    // is split because \x05b would read as one escape, and the length is given because of the
    // NULs.
    EXPECT_EQ(files.idx, std::string("a\0\0\0\0\0\0\0\0\x05"
                                     "b\0\0\0\0\x05\0\0\0\x0D",
                                     20));
    EXPECT_NE(files.ifo.find("\nbookname=Name with break\n"), std::string::npos) << files.ifo;
    EXPECT_NE(files.ifo.find("\nidxfilesize=20\n"), std::string::npos);
}

// With -x sdcv ignores dictionaries installed elsewhere, and with -e it offers no similar words,
// so a headword missing from the index cannot pass by a near match.
std::string sdcv(const std::string& folder, const std::string& word)
{
    const std::string command = "sdcv -n -x -e --data-dir '" + folder + "' '" + word + "' 2>/dev/null";
    return shell_output(command);
}

TEST(StardictTest, SdcvFindsEveryDemoHeadwordWithItsText)
{
    if (std::system("sdcv --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sdcv is not installed";
    TempFolder folder;
    const std::string words = TempFolder::read(source_folder() + "/data/demo/words.tsv");
    const std::string list = folder.write("words.tsv", words + "apple\tA second sense.\n");
    const std::string built = folder.file("demo.dic");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", list, built}).status, 0);
    for (const bool dictzip : {false, true}) {
        SCOPED_TRACE(dictzip ? "dictzip" : "plain");
        const std::string out = folder.file(dictzip ? "dz" : "plain");
        // The export does not create its folder; a missing one is an error, as
        // FailedExportLeavesNoFiles checks.
        std::filesystem::create_directory(out);
        std::vector<std::string> arguments = {"export", "stardict", built, out, "--bookname", "Demo"};
        if (dictzip)
            arguments.push_back("--dictzip");
        const ToolRun exported = run_tool(arguments);
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_TRUE(std::filesystem::exists(out + (dictzip ? "/demo.dict.dz" : "/demo.dict")));
        const ToolRun dumped = run_tool({"dump", built});
        std::size_t checked = 0;
        for (std::size_t at = 0; at < dumped.out.size();) {
            const std::size_t end = dumped.out.find('\n', at);
            const std::string line = dumped.out.substr(at, end - at);
            at = end + 1;
            const std::size_t tab = line.find('\t');
            std::string text = line.substr(tab + 1), plain;
            // Undoes the dump's escapes: \n becomes a line break and a backslash before another
            // character gives that character. Skipping both at once keeps an escaped backslash
            // followed by n from turning into a line break.
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    plain += text[i + 1] == 'n' ? '\n' : text[i + 1];
                    ++i;
                } else {
                    plain += text[i];
                }
            }
            const std::string found = sdcv(out, line.substr(0, tab));
            // The line break after the headword keeps a longer word that begins with it from
            // matching.
            EXPECT_NE(found.find("-->" + line.substr(0, tab) + "\n\n"), std::string::npos) << found;
            EXPECT_NE(found.find(plain), std::string::npos) << line << "\n" << found;
            ++checked;
        }
        // Shows that the loop really ran. The number includes the added apple line and must follow
        // changes to the demo list.
        EXPECT_EQ(checked, 106u);
        EXPECT_NE(sdcv(out, "apple").find("A second sense."), std::string::npos);
    }
}

TEST(StardictTest, FailedExportLeavesNoFiles)
{
    TempFolder folder;
    const std::string list = folder.write("w.tsv", "a\tb\n");
    const std::string built = folder.file("w.dic");
    ASSERT_EQ(run_tool({"build", list, built}).status, 0);
    EXPECT_EQ(run_tool({"export", "stardict", built, folder.file("missing/deeper")}).status, 2);
    // A folder in the place of the .ifo: the other files are taken back.
    const std::string out = folder.file("out");
    std::filesystem::create_directories(out + "/w.ifo");
    const ToolRun run = run_tool({"export", "stardict", built, out});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(out + "/w.dict"));
    EXPECT_FALSE(std::filesystem::exists(out + "/w.idx"));
    EXPECT_EQ(run_tool({"export", "html", built, out}).status, 2);
}

// Every file of the folder, with its bytes.
std::vector<std::pair<std::string, std::string>> contents(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.emplace_back(entry.path().filename(),
                           entry.is_regular_file() ? TempFolder::read(entry.path()) : std::string("(not a file)"));
    std::sort(files.begin(), files.end());
    return files;
}

TEST(StardictTest, ANewExportReplacesTheSetAsOneOrLeavesTheOldWhole)
{
    TempFolder folder;
    const std::string built = folder.file("w.dic"), other = folder.file("other/w.dic");
    ASSERT_EQ(run_tool({"build", folder.write("w.tsv", "apple\tfruit\n"), built}).status, 0);
    std::filesystem::create_directory(folder.file("other"));
    // Letters that do not compress much, past the room a full disk leaves.
    std::string long_text;
    for (unsigned state = 1; long_text.size() < 20000;) {
        state = state * 1103515245u + 12345u;
        long_text += static_cast<char>('a' + (state >> 16) % 26);
    }
    ASSERT_EQ(run_tool({"build", folder.write("o.tsv", "apple\tother\nbanana\t" + long_text + "\n"), other}).status, 0);
    const std::string out = folder.file("out");
    // A missing folder is made, as mkdir makes it.
    ASSERT_EQ(run_tool({"export", "stardict", built, out, "--dictzip"}).status, 0);
    const auto first = contents(out);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, "w.dict.dz");

    // The other form's counterpart goes once the new set is in place.
    ASSERT_EQ(run_tool({"export", "stardict", other, out}).status, 0);
    const auto plain = contents(out);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], (std::pair<std::string, std::string>{"w.dict", "other" + long_text}));
    ASSERT_EQ(run_tool({"export", "stardict", built, out, "--dictzip"}).status, 0);
    EXPECT_EQ(contents(out), first);

    // What cannot be replaced is refused before anything is written; a full
    // disk fails while the new files are beside the old ones (room for the
    // message, not for the .dict).
    ToolSetup full;
    full.file_size_limit = 2000;
    struct Failure {
        const char* what;
        std::function<void()> prepare;
        ToolSetup setup;
    };
    const std::string idx = out + "/w.idx";
    const std::string kept_idx = TempFolder::read(idx);
    const Failure failures[] = {
        {"a folder for the .idx", [&] { std::filesystem::remove(idx); std::filesystem::create_directory(idx); }, {}},
        {"a FIFO for the .idx", [&] { std::filesystem::remove(idx); ::mkfifo(idx.c_str(), 0644); }, {}},
        {"a link to a device for the .idx",
         [&] {
             std::filesystem::remove(idx);
             std::filesystem::create_symlink("/dev/null", idx);
         },
         {}},
        {"a full disk", [] {}, full},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        failure.prepare();
        const auto before = contents(out);
        for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--dictzip"}}) {
            const ToolRun run = run_tool(concat({"export", "stardict", other, out}, form), failure.setup);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(contents(out), before);
        }
        std::filesystem::remove_all(idx);
        folder.write("out/w.idx", kept_idx);
    }
    EXPECT_EQ(contents(out), first);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// The articles wait in a temporary file and the .dict is written (and
// compressed) a piece at a time: what is held is the index, not the texts.
TEST(StardictTest, AnExportHoldsFarLessThanTheArticles)
{
    if (SANITIZED)
        GTEST_SKIP() << "AddressSanitizer's own memory would be measured";
    TempFolder folder;
    // Written a line at a time: what this process holds, its children start
    // with, and their peak would count it.
    const std::string list = folder.file("large.tsv");
    std::FILE* out = std::fopen(list.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::string line;
    std::size_t written = 0;
    for (unsigned i = 0, state = 1; written < 24u << 20; ++i) {
        line = "word" + std::to_string(i) + "\t";
        for (int j = 0; j < 2000; ++j) {
            state = state * 1103515245u + 12345u;
            line += static_cast<char>('a' + (state >> 16) % 26);
        }
        line += "\n";
        written += std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
    const std::string built = folder.file("large.dic");
    ASSERT_EQ(run_tool({"build", "--quiet", "--format", "kdic", list, built}).status, 0);
    for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--dictzip"}}) {
        const ToolRun run = run_tool(concat({"export", "stardict", "--quiet", built, folder.file("out")}, form));
        EXPECT_EQ(run.status, 0) << run.err;
        // Holding the articles costs several times the 24 MB of .dict.
        EXPECT_LT(run.max_resident_kb, 48 * 1024) << form.size();
    }
    EXPECT_GT(std::filesystem::file_size(folder.file("out/large.dict.dz")), 12u << 20);
}

TEST(StardictTest, ExportAndDumpLeaveOutTheSameHeadwords)
{
    TempFolder folder;
    // A PDIC entry can hold a TAB in its headword, a word list cannot.
    std::string bytes;
    const std::string built = folder.file("w.dic");
    ASSERT_EQ(run_tool({"build", "--format", "pdic4", "--encoding", "western",
                        folder.write("w.tsv", "apple\tfruit\nbxnana\tyellow\n"), built})
                  .status,
              0);
    bytes = TempFolder::read(built);
    const std::size_t at = bytes.find("xnana");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '\t';
    const std::string tabbed = folder.write("tab.dic", bytes);
    const std::string skipped = "kelmo-dict: " + tabbed +
                                ": an entry whose headword is empty or holds a TAB or a line break (skipped)\n";
    const ToolRun dump = run_tool({"dump", tabbed});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "apple\tfruit\n");
    EXPECT_EQ(dump.err.substr(0, skipped.size()), skipped);
    const std::string out = folder.file("out");
    const ToolRun exported = run_tool({"export", "stardict", tabbed, out});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err, skipped);
    EXPECT_EQ(TempFolder::read(out + "/tab.dict"), "fruit");
}

}  // namespace
