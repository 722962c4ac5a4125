// What a dump costs beyond its floor, in one binary: reading the file's
// bytes, walking and decoding every entry (nothing else), and the whole dump
// (the word-list lines too, not written out). The ratio of the last two is
// the dump's own share.
//
// Environment: KELMO_BENCH_GCIDE_PDIC (the PDIC 5 file, block size 1024, as
// bench/make_bench_dictionaries.sh makes it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictionary/entry_walk.h"
#include "dictionary/stored_text.h"
#include "kelmo-dict/dump_line.h"
#include "kelmo-dict/mapped_file.h"

namespace {

const MappedFile* gcide = nullptr;

// Walks every entry and calls use(headword, text) with both decoded.
template <typename Use>
std::size_t walk_decoded(Use use)
{
    PdicLayout layout;
    std::string error;
    if (!read_pdic_layout(gcide->data(), gcide->size(), layout, error))
        return 0;
    std::u16string headword, text;
    std::size_t entries = 0;
    WalkVisitor visitor;
    visitor.entries = [&](std::uint32_t, const std::vector<RawEntry>& raw) {
        for (const RawEntry& entry : raw) {
            decode_stored_text(entry.headword, StoredCoding::bocu1, headword);
            decode_stored_text(entry.text, StoredCoding::bocu1, text);
            use(headword, text);
            ++entries;
        }
    };
    walk_pdic_entries(gcide->data(), gcide->size(), layout, visitor);
    return entries;
}

void read_bytes(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned long sum = 0;
        for (std::size_t i = 0; i < gcide->size(); i += 64)
            sum += gcide->data()[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gcide->size()));
}

void walk_and_decode(benchmark::State& state)
{
    std::size_t entries = 0;
    for (auto _ : state)
        entries = walk_decoded([](const std::u16string& h, const std::u16string& t) {
            benchmark::DoNotOptimize(h.data());
            benchmark::DoNotOptimize(t.data());
        });
    state.counters["entries"] = static_cast<double>(entries);
}

void dump_lines(benchmark::State& state)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        LineBuffer lines;
        entries = walk_decoded([&](const std::u16string& h, const std::u16string& t) {
            append_dump_line(lines, h, t);
            if (lines.size() > (1 << 20))
                lines.clear();  // as dump writes out each megabyte
        });
        benchmark::DoNotOptimize(lines.view().data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = std::getenv("KELMO_BENCH_GCIDE_PDIC");
    MappedFile file;
    std::string error;
    if (!path || !file.open(path, error)) {
        std::fprintf(stderr, "set KELMO_BENCH_GCIDE_PDIC to a PDIC 5 file (bench/make_bench_dictionaries.sh)\n");
        return 2;
    }
    gcide = &file;
    benchmark::RegisterBenchmark("read_bytes", read_bytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk_and_decode", walk_and_decode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dump_lines", dump_lines)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
