// Our converters against ICU and glibc iconv on EDICT, in one binary with the
// cases interleaved. At the end a table gives MB/s and the ratio ours / peer.
//
// EDICT (Debian's edict package, EUC-JP) is converted at start-up: to UTF-16
// with ICU, then to BOCU-1 with ICU and to Shift-JIS (CP932) with iconv.
// KELMO_EDICT names another copy of the file.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "encoding/bocu1_decoder.h"
#include "encoding/japanese_converter.h"
#include "encoding/single_byte_converter.h"

namespace {

// Many NUL-terminated strings back to back, each from the initial state.
struct Pieces {
    std::string bytes;
    std::vector<std::size_t> starts;
    std::size_t longest = 0;
    std::size_t payload = 0;  // bytes without the NULs

    // Adding "ab" and then "cde" gives starts 0 and 3, seven bytes with the two NULs, longest 3
    // and payload 5. The start has to be noted before the bytes go in, or it would point past the
    // piece.
    void add(const std::string& piece)
    {
        starts.push_back(bytes.size());
        bytes += piece;
        bytes += '\0';
        longest = std::max(longest, piece.size());
        payload += piece.size();
    }
};

struct Corpus {
    std::string raw;  // EDICT as it stands: the Western case's bytes
    std::string bocu1;
    Pieces bocu1_short;
    Pieces bocu1_headwords;
    std::string shift_jis;
};

// Ends the process with status 1, so a conversion error stops the run instead of turning up as a
// timing. Callers need no return path after it.
[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "converters_bench: %s\n", why.c_str());
    std::exit(1);
}

// The caller owns the converter and must pass it to ucnv_close. U_FAILURE lets ICU's warnings
// through, so only real errors end the run.
UConverter* open_icu(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
        fail(std::string("ICU has no ") + name);
    return converter;
}

std::string icu_from_utf16(UConverter* converter, std::u16string_view text)
{
    ucnv_resetFromUnicode(converter);
    // Sized for the worst case of four bytes per unit with a little to spare, then cut to the
    // length ICU reports: 10 units get 56 bytes. Too small a buffer would end the run through the
    // status check.
    std::string out(text.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        fail(std::string("ICU could not encode: ") + u_errorName(status));
    out.resize(n);
    return out;
}

// One line to CP932 with iconv; false when the line holds a character CP932 lacks.
bool iconv_to_cp932(iconv_t cd, std::u16string_view line, std::string& out)
{
    // With null buffers iconv only returns to its initial state, so a line that failed half way
    // leaves nothing behind for the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(line.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(line.data()));
    std::size_t in_left = line.size() * 2;
    char* dst = out.data();
    std::size_t out_left = out.size();
    // An unmappable character gives -1 here. The output then keeps its full provisional size and
    // partial content, so the caller must use it only after true.
    if (iconv(cd, &in, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1))
        return false;
    out.resize(out.size() - out_left);
    return true;
}

// Builds all inputs from one decoded UTF-16 text, so the BOCU-1 and Shift-JIS cases come from the
// same content. The Shift-JIS text may be shorter, as lines that CP932 cannot hold are left out.
Corpus load_corpus()
{
    const char* path = std::getenv("KELMO_EDICT");
    if (path == nullptr)
        path = "/usr/share/edict/edict";
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail(std::string("cannot read ") + path + " (install the edict package or set KELMO_EDICT)");
    Corpus corpus;
    corpus.raw.assign(std::istreambuf_iterator<char>(file), {});

    UConverter* euc = open_icu("EUC-JP");
    // EUC-JP never yields more units than it has bytes, so one unit per byte is enough, and the
    // extra one leaves room for the terminator ICU adds. The resize below drops both the slack and
    // the terminator.
    std::u16string text(corpus.raw.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(euc, text.data(), static_cast<int32_t>(text.size()), corpus.raw.data(),
                              static_cast<int32_t>(corpus.raw.size()), &status);
    if (U_FAILURE(status))
        fail(std::string("EUC-JP decoding failed: ") + u_errorName(status));
    text.resize(n);
    ucnv_close(euc);

    UConverter* bocu1 = open_icu("BOCU-1");
    corpus.bocu1 = icu_from_utf16(bocu1, text);

    // Strings of 10 to 40 units, as headwords and short entries are.
    std::mt19937 random(6);
    // Both limits are included, and the fixed seed cuts the text the same way on each run. Only
    // the last piece can be shorter than 10: with 25 units left and a drawn length of 40, it takes
    // 25.
    std::uniform_int_distribution<std::size_t> length(10, 40);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t take = std::min(length(random), text.size() - at);
        corpus.bocu1_short.add(icu_from_utf16(bocu1, std::u16string_view(text).substr(at, take)));
        at += take;
    }

    // The byte order is spelled out because the converter is fed the char16_t units straight from
    // memory, with no byte order mark in front.
    iconv_t cp932 = iconv_open("CP932", "UTF-16LE");
    if (cp932 == reinterpret_cast<iconv_t>(-1))
        fail("iconv has no CP932");
    std::string line_bytes;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string_view line = std::u16string_view(text).substr(at, end - at);
        std::size_t space = line.find(u' ');
        // The headword is what stands before the first space. Without a space, find gives npos and
        // substr takes the whole line. Empty lines and lines that begin with a space are passed
        // over, as they would add empty pieces.
        if (space != 0 && !line.empty())
            corpus.bocu1_headwords.add(icu_from_utf16(bocu1, line.substr(0, space)));
        // The newline is added only along with a converted line, so a skipped line leaves no blank
        // one in its place.
        if (iconv_to_cp932(cp932, line, line_bytes))
            corpus.shift_jis += line_bytes + '\n';
        // Steps over the newline. On a last line without one, end is text.size(), so this goes one
        // past it and the loop stops.
        at = end + 1;
    }
    iconv_close(cp932);
    ucnv_close(bocu1);
    return corpus;
}

const Corpus& corpus()
{
    // Loaded on the first call and kept until the process ends, so the references the cases take
    // stay valid. main makes that first call, otherwise the first case to run would do the
    // loading.
    static const Corpus loaded = load_corpus();
    return loaded;
}

// Takes the bytes of one iteration and multiplies by the iteration count. Contenders of a case
// must pass the same figure, or their ratio means nothing; the piece cases both pass the payload
// without NULs.
void count_bytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ICU's toUnicode from its initial state over one whole input.
std::size_t icu_decode(UConverter* converter, const char* src, std::size_t size, UChar* dst, std::size_t capacity)
{
    ucnv_resetToUnicode(converter);
    UErrorCode status = U_ZERO_ERROR;
    UChar* target = dst;
    // The flush argument is true because the input is complete: ICU then settles an unfinished
    // last sequence instead of holding it for another call. A target that is too small counts as a
    // failure and ends the run.
    ucnv_toUnicode(converter, &target, dst + capacity, &src, src + size, nullptr, true, &status);
    if (U_FAILURE(status))
        fail(std::string("ICU decoding failed: ") + u_errorName(status));
    return target - dst;
}

std::size_t iconv_decode(iconv_t cd, const char* src, std::size_t size, char16_t* dst, std::size_t capacity)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(src);
    char* out = reinterpret_cast<char*>(dst);
    std::size_t out_left = capacity * 2;
    if (iconv(cd, &in, &size, &out, &out_left) == static_cast<std::size_t>(-1))
        fail("iconv decoding failed");
    // iconv counts down the bytes left, so the units written come from the difference: with a
    // capacity of 101 units and 122 bytes left, (202 - 122) / 2 is 40.
    return (capacity * 2 - out_left) / 2;
}

// --- BOCU-1 ---

void BOCU1_Long_ours(benchmark::State& state)
{
    const std::string& src = corpus().bocu1;
    std::vector<WCHAR> dst(src.size() + 1);
    Bocu1Decoder decoder;
    // This decode call is given no length, so the text must end in a NUL, which c_str() provides.
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.decode(dst.data(), reinterpret_cast<const unsigned char*>(src.c_str())));
    count_bytes(state, src.size());
}

// The whole corpus text decoded in one ICU call: the reference each "_Long_ours" is set beside.
void decode_long_icu(benchmark::State& state, const std::string& src, const char* charset)
{
    std::vector<UChar> dst(src.size() + 1);
    UConverter* converter = open_icu(charset);
    for (auto _ : state)
        benchmark::DoNotOptimize(icu_decode(converter, src.data(), src.size(), dst.data(), dst.size()));
    ucnv_close(converter);
    count_bytes(state, src.size());
}

void BOCU1_Long_icu(benchmark::State& state)
{
    decode_long_icu(state, corpus().bocu1, "BOCU-1");
}

void decode_pieces_ours(benchmark::State& state, const Pieces& pieces)
{
    std::vector<WCHAR> dst(pieces.longest + 1);
    Bocu1Decoder decoder;
    const auto* base = reinterpret_cast<const unsigned char*>(pieces.bytes.data());
    for (auto _ : state) {
        for (std::size_t start : pieces.starts)
            benchmark::DoNotOptimize(decoder.decode(dst.data(), base + start));
        benchmark::ClobberMemory();
    }
    count_bytes(state, pieces.payload);
}

void decode_pieces_icu(benchmark::State& state, const Pieces& pieces)
{
    std::vector<UChar> dst(pieces.longest + 1);
    UConverter* converter = open_icu("BOCU-1");
    const char* base = pieces.bytes.data();
    // Each piece ends where the next one starts, and the last ends with the buffer. This is worked
    // out before timing and needs at least one piece.
    std::vector<std::size_t> ends(pieces.starts.begin() + 1, pieces.starts.end());
    ends.push_back(pieces.bytes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < pieces.starts.size(); ++i) {
            // The one taken off is the NUL, which ICU must not decode as text. For "ab" and "cde"
            // the ends are 3 and 7, giving sizes 3 - 1 - 0 = 2 and 7 - 1 - 3 = 3.
            std::size_t size = ends[i] - 1 - pieces.starts[i];
            benchmark::DoNotOptimize(icu_decode(converter, base + pieces.starts[i], size, dst.data(), dst.size()));
        }
        benchmark::ClobberMemory();
    }
    ucnv_close(converter);
    count_bytes(state, pieces.payload);
}

void BOCU1_Short_ours(benchmark::State& state)
{
    decode_pieces_ours(state, corpus().bocu1_short);
}
void BOCU1_Short_icu(benchmark::State& state)
{
    decode_pieces_icu(state, corpus().bocu1_short);
}
void BOCU1_Headwords_ours(benchmark::State& state)
{
    decode_pieces_ours(state, corpus().bocu1_headwords);
}
void BOCU1_Headwords_icu(benchmark::State& state)
{
    decode_pieces_icu(state, corpus().bocu1_headwords);
}

// --- Shift-JIS ---

void ShiftJIS_Long_ours(benchmark::State& state)
{
    const std::string& src = corpus().shift_jis;
    std::vector<WCHAR> dst(src.size() + 1);
    JapaneseConverter converter;
    for (auto _ : state) {
        converter.decode(dst.data(), reinterpret_cast<const unsigned char*>(src.data()), static_cast<int>(src.size()));
        benchmark::ClobberMemory();
    }
    count_bytes(state, src.size());
}

// The reader widens a page's bytes into a buffer of 65,536 units and decodes
// them there, telling the converter the buffer's size; the widening copy from
// a cached widened page is timed too.
void ShiftJIS_Long_ours_in_place(benchmark::State& state)
{
    const std::string& src = corpus().shift_jis;
    std::vector<WCHAR> widened(src.begin(), src.end());
    // Where char is signed, a byte such as 0x82 widens to 0xFF82; the mask brings it back to
    // 0x0082.
    for (WCHAR& unit : widened)
        unit &= 0xFF;
    constexpr std::size_t PAGE = 65535;
    std::vector<WCHAR> page(PAGE + 1);
    JapaneseConverter converter;
    for (auto _ : state) {
        // A text of 150,000 bytes goes through as chunks of 65,535, 65,535 and 18,930 units. The
        // page has one unit more than a chunk, so there is room for the zero after a full one.
        for (std::size_t at = 0; at < widened.size(); at += PAGE) {
            std::size_t n = std::min(PAGE, widened.size() - at);
            std::copy_n(widened.begin() + at, n, page.begin());
            // The size passed below is the whole buffer's, even for a short last chunk, so this
            // zero is the only mark of where that chunk ends. Units of the chunk before still lie
            // behind it.
            page[n] = 0;
            converter.decode_in_place(page.data(), page.size());
        }
        benchmark::ClobberMemory();
    }
    count_bytes(state, src.size());
}

void ShiftJIS_Long_icu(benchmark::State& state)
{
    decode_long_icu(state, corpus().shift_jis, "windows-932");
}

void ShiftJIS_Long_iconv(benchmark::State& state)
{
    const std::string& src = corpus().shift_jis;
    std::vector<char16_t> dst(src.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv_decode(cd, src.data(), src.size(), dst.data(), dst.size()));
    iconv_close(cd);
    count_bytes(state, src.size());
}

// --- Western ---

void Western_Long_ours(benchmark::State& state)
{
    const std::string& src = corpus().raw;
    std::vector<WCHAR> dst(src.size() + 2);
    SingleByteConverter converter;
    for (auto _ : state) {
        converter.decode(dst.data(), reinterpret_cast<const unsigned char*>(src.data()), static_cast<int>(src.size()));
        benchmark::ClobberMemory();
    }
    count_bytes(state, src.size());
}

void Western_Long_icu(benchmark::State& state)
{
    decode_long_icu(state, corpus().raw, "ISO-8859-1");
}

void Western_Long_iconv(benchmark::State& state)
{
    const std::string& src = corpus().raw;
    std::vector<char16_t> dst(src.size() + 1);
    // iconv_open takes the target first. With plain "UTF-16" glibc would write a byte order mark,
    // and the extra unit would make the agreement check fail.
    iconv_t cd = iconv_open("UTF-16LE", "ISO-8859-1");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv_decode(cd, src.data(), src.size(), dst.data(), dst.size()));
    iconv_close(cd);
    count_bytes(state, src.size());
}

// A speed is worth comparing only where the texts are the same.
void check_western_outputs_agree()
{
    const std::string& src = corpus().raw;
    std::vector<WCHAR> ours(src.size() + 2);
    SingleByteConverter().decode(ours.data(), reinterpret_cast<const unsigned char*>(src.data()),
                                 static_cast<int>(src.size()));
    // Western text gives one unit per byte, so the two spare units are dropped before comparing.
    ours.resize(src.size());
    std::vector<UChar> icu(src.size() + 1);
    UConverter* converter = open_icu("ISO-8859-1");
    icu.resize(icu_decode(converter, src.data(), src.size(), icu.data(), icu.size()));
    ucnv_close(converter);
    std::vector<char16_t> by_iconv(src.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "ISO-8859-1");
    by_iconv.resize(iconv_decode(cd, src.data(), src.size(), by_iconv.data(), by_iconv.size()));
    iconv_close(cd);
    // Given both ends of each range, std::equal compares lengths too, so an output that stops
    // early also counts as a disagreement.
    if (!std::equal(ours.begin(), ours.end(), icu.begin(), icu.end()) ||
        !std::equal(ours.begin(), ours.end(), by_iconv.begin(), by_iconv.end()))
        fail("the Western decoders disagree");
}

// Ours and the peers of one case are registered next to each other; random
// interleaving (on by default below) then mixes the repetitions of all cases.
BENCHMARK(BOCU1_Long_ours);
BENCHMARK(BOCU1_Long_icu);
BENCHMARK(BOCU1_Short_ours);
BENCHMARK(BOCU1_Short_icu);
BENCHMARK(BOCU1_Headwords_ours);
BENCHMARK(BOCU1_Headwords_icu);
BENCHMARK(ShiftJIS_Long_ours);
// The function name is the key RatioReporter splits. A new peer must have a single word after its
// last underscore, and a variant of ours must go on from "_ours".
BENCHMARK(ShiftJIS_Long_ours_in_place);
BENCHMARK(ShiftJIS_Long_icu);
BENCHMARK(ShiftJIS_Long_iconv);
BENCHMARK(Western_Long_ours);
BENCHMARK(Western_Long_icu);
BENCHMARK(Western_Long_iconv);

// Prints the runs as usual, then per case the mean MB/s of each contender and
// every ratio ours / peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions also produce aggregate rows such as mean and standard deviation. Adding
            // those to the sums would distort the mean.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            // All repetitions of a case share this name, so they add up in one entry, over however
            // many calls the library makes.
            Sum& sum = sums_[run.run_name.function_name];
            sum.total += rate->second.value;
            ++sum.count;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Names are Case_contender; contenders starting with "ours" are ours.
        std::map<std::string, std::map<std::string, double>> cases;
        for (const auto& [name, sum] : sums_) {
            // "ShiftJIS_Long_ours_in_place" splits into "ShiftJIS_Long" and "ours_in_place"; at
            // the last underscore it would land in a case of its own, without peers.
            // "BOCU1_Long_icu" has no "_ours" and does split there.
            std::size_t split = name.find("_ours");
            if (split == std::string::npos)
                split = name.rfind('_');
            // The count is at least 1, as an entry is made only when a rate is added. Six runs
            // adding up to 1.2e9 bytes per second print as 200.0 MB/s.
            cases[name.substr(0, split)][name.substr(split + 1)] = sum.total / sum.count / 1e6;
        }
        std::printf("\n%-18s %-14s %10s   ratios ours / peer\n", "case", "contender", "MB/s");
        for (const auto& [name, contenders] : cases) {
            for (const auto& [contender, mbps] : contenders) {
                std::printf("%-18s %-14s %10.1f", name.c_str(), contender.c_str(), mbps);
                // Only rows of ours carry ratios: 300 MB/s against 200 for ICU prints "icu 1.50x".
                // If a filter left the peers out, the row ends after its speed.
                if (contender.rfind("ours", 0) == 0)
                    for (const auto& [peer, peer_mbps] : contenders)
                        if (peer.rfind("ours", 0) != 0)
                            std::printf("   %s %.2fx", peer.c_str(), mbps / peer_mbps);
                std::printf("\n");
            }
        }
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Sum> sums_;
};

}  // namespace

int main(int argc, char** argv)
{
    // A copy, because argv has no room for two more entries. It holds pointers into the two
    // strings below, which therefore must stay alive and unchanged while the arguments are in use.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=6";
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});  // later arguments win
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize has taken out the flags it knows and lowered the count, so a mistyped flag is
    // caught here, before the slow loading of the corpus.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    corpus();  // convert EDICT before any timing
    check_western_outputs_agree();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
