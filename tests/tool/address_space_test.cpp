// The tool under a limit on its address space (as prlimit --as sets it):
// compressed data that inflates without end, endless inputs, and every
// command where memory runs out, each end in one line and a plain exit
// status, never in an uncaught exception.
//
// AddressSanitizer reserves far more address space than any such limit, so
// these tests only run without it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tool_runner.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

constexpr long GIB = 1L << 30;

std::size_t lines_in(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Raw deflate of `zeros` zero bytes ended by a full flush: such pieces
// joined are one stream, each inflating to the same zeros.
std::string deflated_zeros(std::size_t zeros, int flush)
{
    const std::string in(zeros, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, in.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void append_u16le(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// A gzip file of `pieces` MiB of zeros: about 1 KB per MiB.
std::string gzip_bomb(std::size_t pieces)
{
    const std::string piece = deflated_zeros(1 << 20, Z_FULL_FLUSH);
    std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    out.reserve(10 + piece.size() * pieces + 16);
    for (std::size_t i = 0; i < pieces; ++i)
        out += piece;
    out += deflated_zeros(0, Z_FINISH);
    out.append(8, '\0');  // CRC and size: never reached
    return out;
}

// A dictzip file of `chunks` chunks of zeros, each 58,315 bytes.
std::string dictzip_bomb(unsigned chunks)
{
    constexpr unsigned CHUNK = 58315;
    const std::string piece = deflated_zeros(CHUNK, Z_FULL_FLUSH);
    std::string out("\x1F\x8B\x08\x04\x00\x00\x00\x00\x02\x03", 10);
    append_u16le(out, 10 + 2 * chunks);
    out += "RA";
    append_u16le(out, 6 + 2 * chunks);
    append_u16le(out, 1);
    append_u16le(out, CHUNK);
    append_u16le(out, chunks);
    for (unsigned i = 0; i < chunks; ++i)
        append_u16le(out, static_cast<unsigned>(piece.size()));
    for (unsigned i = 0; i < chunks; ++i)
        out += piece;
    out += deflated_zeros(0, Z_FINISH);
    out.append(8, '\0');
    return out;
}

TEST(AddressSpaceTest, DictdDataThatInflatesWithoutEndIsOneLineAndExitTwo)
{
    if (SANITIZED)
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
    TempFolder folder;
    // Entries at the start, 256 MiB in, one of a gigabyte: all of zeros.
    const std::string index = folder.write("zeros.index", "a\tA\tBAA\nb\tQAAAA\tBAA\nc\tA\tBAAAAA\n");
    const std::string bomb = folder.write("bomb.dict.gz", gzip_bomb(16 << 10));  // 16 GiB
    ASSERT_LT(TempFolder::read(bomb).size(), 20u << 20);
    const std::string dictzip = folder.write("bomb.dict.dz", dictzip_bomb(32000));  // 1.9 GB
    ToolSetup limited;
    limited.address_space_limit = GIB;
    limited.seconds = 30;
    struct Case {
        std::vector<std::string> arguments;
        std::string error;  // its start
    };
    const std::string zeros = "kelmo-dict: " + index + ": no entry found (3 left out; the first at line ";
    const Case cases[] = {
        {{"import", "dictd", index, bomb}, zeros},
        {{"import", "dictd", index, dictzip}, zeros},
        {{"import", "dictd", index, "/dev/zero"}, zeros},
        {{"import", "dictd", "/dev/zero", "/dev/zero"},
         "kelmo-dict: /dev/zero: line 1: longer than any dictd index line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[3]);
        const ToolRun run = run_tool(c.arguments, limited);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error);
        EXPECT_EQ(lines_in(run.err), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(AddressSpaceTest, EveryCommandEndsInAPlainStatusWhereMemoryRunsOut)
{
    if (SANITIZED)
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
    TempFolder folder;
    std::string words;
    for (int i = 0; i < 20000; ++i)
        words += "word" + std::to_string(i) + "\t" + std::string(200, 'a' + i % 26) + "\n";
    const std::string list = folder.write("words.tsv", words);
    const std::string dictionary = folder.file("words.dic");
    ASSERT_EQ(run_tool({"build", list, dictionary}).status, 0);
    const std::string index = folder.write("words.index", "word\tA\tBAA\n");
    const std::string data_dir = folder.file("data");
    const std::vector<std::vector<std::string>> commands = {
        {"help"},
        {"lookup", dictionary, "word123", "word9"},
        {"build", list, folder.file("again.dic")},
        {"build", "--format", "kdic", list, folder.file("again.pdb")},
        {"import", "dictd", index, list},
        {"import", "edict", list, "--output", folder.file("edict.tsv")},
        {"dump", dictionary},
        {"info", "--count", dictionary},
        {"export", "stardict", dictionary, folder.file("stardict"), "--dictzip"},
        {"register", "WORDS", dictionary, "--data-dir", data_dir},
        {"select", "0", "--data-dir", data_dir},
        {"list", "--data-dir", data_dir},
        {"unregister", "0", "--data-dir", data_dir},
    };
    // From just enough to load the program with its shared libraries (below
    // about 10 MiB the C++ runtime cannot even set aside the memory it throws
    // bad_alloc from, and aborts before main) to enough for most of the work.
    for (const long limit : {16L << 20, 24L << 20, 32L << 20, 64L << 20}) {
        ToolSetup limited;
        limited.address_space_limit = limit;
        for (const std::vector<std::string>& arguments : commands) {
            SCOPED_TRACE(arguments[0] + " under " + std::to_string(limit >> 20) + " MiB");
            const ToolRun run = run_tool(arguments, limited);
            EXPECT_FALSE(run.killed);
            // 127: the loader could not even map the program.
            EXPECT_TRUE((run.status >= 0 && run.status <= 2) || run.status == 127) << run.status << run.err;
            EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
            if (run.status == 2) {
                EXPECT_LE(lines_in(run.err), 2u) << run.err;  // the reason, and a usage line at most
            }
        }
    }
}

}  // namespace
