// Open and lookup of whole real dictionaries through the PDIC and KDIC readers.
//
// The dictionary files come from the environment (each may be left out):
//   KELMO_BENCH_EDICT_PDIC, KELMO_BENCH_EDICT_KDIC   built from EDICT
//   KELMO_BENCH_GCIDE_PDIC, KELMO_BENCH_GCIDE_KDIC   built from GCIDE
// and the word lists they were built from, for the random headwords:
//   KELMO_BENCH_EDICT_TSV, KELMO_BENCH_GCIDE_TSV
// bench/make_bench_dictionaries.sh makes all six with kelmo-dict.
//
// Reported per file: open time, beside the time to read the index area
// alone and the time of open and a first lookup (the order checks are made as
// lookups reach them: one random word, and a word above every headword,
// which checks the whole index); page faults of open against the pages of
// the index area; median and 99th percentile of lookups of
// 10,000 random headwords; heap held after open, and once the whole index is
// read (a PDIC index is read as lookups reach it), and peak heap during
// open, against the size of the file's index area. The peer is the block choice as
// a plain scan comparing every headword, run interleaved with ours.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "dictionary/kdic_dictionary.h"
#include "dictionary/kdic_format.h"
#include "dictionary/pdic_dictionary.h"
#include "dictionary/pdic_format.h"
#include "encoding/text_encoders.h"
#include "platform/base/byte_order.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"

// Heap accounting: every allocation of the process goes through these.
namespace {
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};

void* counted_allocation(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        return nullptr;
    std::size_t now = heap_in_use += malloc_usable_size(block);
    std::size_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {}
    return block;
}

// gcc sees free() meet operator new once both are inlined here; they are
// this file's own pair, built on malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void counted_release(void* block)
{
    if (block == nullptr)
        return;
    heap_in_use -= malloc_usable_size(block);
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}  // namespace

void* operator new(std::size_t size)
{
    void* block = counted_allocation(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted_allocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted_allocation(size);
}
void operator delete(void* block) noexcept
{
    counted_release(block);
}
void operator delete[](void* block) noexcept
{
    counted_release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    counted_release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    counted_release(block);
}

namespace {

enum class Format { pdic, kdic };

struct BenchFile {
    std::string name;
    Format format;
    std::string path;
    std::string word_list;
    std::int32_t encoding;  // index and text
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string read_whole(const std::string& path, std::size_t limit = static_cast<std::size_t>(-1))
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char chunk[1 << 16];
    while (bytes.size() < limit && in.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Bytes of the index area: what the reader turns into its index.
std::uint64_t index_area_bytes(const BenchFile& file)
{
    std::string head = read_whole(file.path, 1 << 20);
    auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    if (file.format == Format::pdic) {
        if (head.size() < PDIC_HEADER_BYTES)
            return 0;
        return static_cast<std::uint64_t>(load_u16le(bytes + PDIC_BLOCK_SIZE_AT)) *
               load_u16le(bytes + PDIC_INDEX_BLOCKS_AT);
    }
    if (head.size() < PALM_HEADER_BYTES + 2 * PALM_RECORD_ENTRY_BYTES)
        return 0;
    std::uint32_t records = load_u16be(bytes + PALM_RECORD_COUNT_AT);
    std::uint64_t start = load_u32be(bytes + PALM_HEADER_BYTES) +
                          KDIC_HEADWORD_LEAD_PER_RECORD * static_cast<std::uint64_t>(records - 1) +
                          KDIC_HEADWORD_LEAD_BYTES;
    std::uint64_t end = load_u32be(bytes + PALM_HEADER_BYTES + PALM_RECORD_ENTRY_BYTES);
    return end > start ? end - start : 0;
}

std::unique_ptr<Dictionary> make_reader(const BenchFile& file)
{
    std::u16string path = utf8_to_utf16(file.path);
    if (file.format == Format::pdic)
        return std::make_unique<PdicDictionary>(path.c_str(), file.encoding, file.encoding);
    return std::make_unique<KdicDictionary>(path.c_str(), file.encoding, file.encoding);
}

// 10,000 headwords drawn at random from the word list's lines.
std::vector<std::u16string> random_headwords(const BenchFile& file)
{
    std::vector<std::u16string> all;
    std::ifstream in(file.word_list);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0)
            all.push_back(utf8_to_utf16(line.substr(0, tab)));
    }
    std::vector<std::u16string> chosen;
    if (all.empty())
        return chosen;
    std::mt19937 random(20261220);
    for (int i = 0; i < 10000; ++i)
        chosen.push_back(all[random() % all.size()]);
    return chosen;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

double microseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

long minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The floor of an open: the index area read into a new buffer, nothing else.
double read_area_us(const BenchFile& file, std::uint64_t area)
{
    const int fd = ::open(file.path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    unsigned char header[256] = {};
    auto start = std::chrono::steady_clock::now();
    std::uint64_t at = 0;
    if (file.format == Format::pdic && ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header))
        at = 256 + load_u32le(header + 184);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[area + 16]);
    const ssize_t got = ::pread(fd, bytes.get(), area, static_cast<off_t>(at));
    const double elapsed = microseconds_since(start);
    benchmark::DoNotOptimize(got);
    ::close(fd);
    return elapsed;
}

// Open, the index area's read alone, and open with the lookups that check
// the index's order: one random word (as far as it reaches) and a word
// above every headword (the whole index).
void bench_open(benchmark::State& state, const BenchFile& file)
{
    const std::uint64_t area = index_area_bytes(file);
    const std::vector<std::u16string> words = random_headwords(file);
    std::vector<double> times;
    std::vector<double> reads;
    std::vector<double> first_lookups;
    std::vector<double> whole_checks;
    std::vector<double> faults;
    std::vector<WCHAR> page(RESULT_PAGE_UNITS);
    std::size_t held = 0;
    std::size_t held_whole = 0;
    std::size_t peak = 0;
    int entries = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use.load();
        heap_peak.store(before);
        const long faults_before = minor_faults();
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Dictionary> reader = make_reader(file);
        int opened = reader->open();
        times.push_back(microseconds_since(start));
        faults.push_back(static_cast<double>(minor_faults() - faults_before));
        held = heap_in_use.load() - before;
        peak = heap_peak.load() - before;
        if (opened != 1)
            state.SkipWithError("open failed");
        state.PauseTiming();
        // The reader holds its file alone: the next opens come after it.
        entries = reader->entry_count();
        held_whole = heap_in_use.load() - before;
        reader.reset();
        reads.push_back(read_area_us(file, area));
        for (const bool whole : {false, true}) {
            std::unique_ptr<Dictionary> again = make_reader(file);
            start = std::chrono::steady_clock::now();
            again->open();
            again->lookup(page.data(), whole ? u"\uFFFF" : words.empty() ? u"a" : words[next++ % words.size()].c_str());
            (whole ? whole_checks : first_lookups).push_back(microseconds_since(start));
        }
        state.ResumeTiming();
    }
    state.counters["open_ms_median"] = percentile(times, 0.5) / 1000;
    state.counters["read_area_ms_median"] = percentile(reads, 0.5) / 1000;
    state.counters["open_first_lookup_ms_median"] = percentile(first_lookups, 0.5) / 1000;
    state.counters["open_whole_check_ms_median"] = percentile(whole_checks, 0.5) / 1000;
    state.counters["open_faults_median"] = percentile(faults, 0.5);
    state.counters["area_pages"] = static_cast<double>((area + 4095) / 4096);
    state.counters["index_entries"] = entries;
    state.counters["index_area_MB"] = static_cast<double>(area) / 1e6;
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["held_per_area"] = area > 0 ? static_cast<double>(held) / static_cast<double>(area) : 0;
    state.counters["held_whole_MB"] = static_cast<double>(held_whole) / 1e6;
    state.counters["held_whole_per_area"] = area > 0 ? static_cast<double>(held_whole) / static_cast<double>(area) : 0;
}

// The block choice as written down, for the peer: every headword in turn,
// decoded; for a Japanese index in byte order (and not in decoded order),
// the stored Shift-JIS bytes against the word's. Made once, outside timing.
class PlainScan {
public:
    PlainScan(Dictionary& reader, std::int32_t encoding)
    {
        for (int i = 0; i < reader.entry_count(); ++i)
            decoded_.push_back(reader.entry(i).headword);
        if (encoding != ENCODING_JAPANESE)
            return;
        bool bytes_sorted = true;
        bool decoded_sorted = true;
        for (std::size_t i = 0; i < decoded_.size(); ++i) {
            std::string bytes;
            encode_shift_jis(decoded_[i], bytes);
            bytes_.push_back(bytes);
            if (i > 0) {
                bytes_sorted = bytes_sorted && bytes_[i - 1] <= bytes_[i];
                decoded_sorted = decoded_sorted && decoded_[i - 1] <= decoded_[i];
            }
        }
        by_bytes_ = bytes_sorted && !decoded_sorted;
    }
    int choose(const std::u16string& word) const
    {
        std::size_t i = 0;
        std::string encoded;
        if (by_bytes_ && encode_shift_jis(word, encoded)) {
            while (i < bytes_.size() && bytes_[i] <= encoded)
                ++i;
        } else {
            while (i < decoded_.size() && wide_compare(decoded_[i].c_str(), word.c_str()) <= 0)
                ++i;
        }
        return i > 0 ? static_cast<int>(i) - 1 : 0;
    }

private:
    std::vector<std::u16string> decoded_;
    std::vector<std::string> bytes_;  // std::string compares as unsigned bytes
    bool by_bytes_ = false;
};

// Below this share of words found on their page a lookup figure measures
// misses, not lookups, and is not printed.
constexpr double MIN_WORD_ON_PAGE = 0.99;

void bench_lookup(benchmark::State& state, const BenchFile& file)
{
    std::vector<std::u16string> words = random_headwords(file);
    std::unique_ptr<Dictionary> reader = make_reader(file);
    if (words.empty() || reader->open() != 1) {
        state.SkipWithError("no word list or open failed");
        return;
    }
    const PlainScan plain_scan(*reader, file.encoding);
    std::vector<WCHAR> page(RESULT_PAGE_UNITS);
    std::vector<double> lookups;
    std::vector<double> choices;
    std::vector<double> scans;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::u16string& word = words[next++ % words.size()];
        auto start = std::chrono::steady_clock::now();
        reader->lookup(page.data(), word.c_str());
        lookups.push_back(microseconds_since(start));
        benchmark::DoNotOptimize(page.data());
        state.PauseTiming();
        found += std::u16string_view(page.data()).find(word) != std::u16string_view::npos;
        // Ours and the plain scan, interleaved on the same word.
        start = std::chrono::steady_clock::now();
        int ours = reader->choose_entry(word.c_str());
        choices.push_back(microseconds_since(start));
        start = std::chrono::steady_clock::now();
        int theirs = plain_scan.choose(word);
        scans.push_back(microseconds_since(start));
        if (ours != theirs)
            state.SkipWithError("block choice differs from the plain scan");
        state.ResumeTiming();
    }
    const double on_page = static_cast<double>(found) / static_cast<double>(lookups.size());
    if (on_page < MIN_WORD_ON_PAGE) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "only %.4f of the words are on their page", on_page);
        state.SkipWithError(reason);
        return;
    }
    state.counters["lookup_us_median"] = percentile(lookups, 0.5);
    state.counters["lookup_us_p99"] = percentile(lookups, 0.99);
    state.counters["choice_us_median"] = percentile(choices, 0.5);
    state.counters["plain_scan_us_median"] = percentile(scans, 0.5);
    state.counters["scan_over_ours"] = percentile(scans, 0.5) / std::max(percentile(choices, 0.5), 1e-3);
    state.counters["word_on_page"] = on_page;
}

int quiet_message_box(HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", utf16_to_utf8(caption).c_str(), utf16_to_utf8(text).c_str());
    return IDOK;
}

}  // namespace

int main(int argc, char** argv)
{
    set_message_box_presenter(quiet_message_box);
    const std::string edict_list = environment("KELMO_BENCH_EDICT_TSV");
    const std::string gcide_list = environment("KELMO_BENCH_GCIDE_TSV");
    const std::vector<BenchFile> files = {
        {"edict.pdic5", Format::pdic, environment("KELMO_BENCH_EDICT_PDIC"), edict_list, ENCODING_UNICODE},
        {"edict.kdic", Format::kdic, environment("KELMO_BENCH_EDICT_KDIC"), edict_list, ENCODING_JAPANESE},
        {"gcide.pdic5", Format::pdic, environment("KELMO_BENCH_GCIDE_PDIC"), gcide_list, ENCODING_UNICODE},
        {"gcide.kdic", Format::kdic, environment("KELMO_BENCH_GCIDE_KDIC"), gcide_list, ENCODING_WESTERN},
    };
    int registered = 0;
    for (const BenchFile& file : files) {
        if (file.path.empty())
            continue;
        benchmark::RegisterBenchmark(("open/" + file.name).c_str(), bench_open, file)
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("lookup/" + file.name).c_str(), bench_lookup, file)
            ->Iterations(10000)
            ->Unit(benchmark::kMicrosecond);
        ++registered;
    }
    if (registered == 0)
        std::fprintf(stderr, "No dictionary given; see bench/make_bench_dictionaries.sh.\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
