// The headword searches alone, over a list already built: what a search
// costs once the list comes kept (a cache) instead of from a walk of the
// file, beside the walk that builds it today. Reads the GCIDE PDIC 5 file
// that bench/make_bench_dictionaries.sh builds ($KELMO_BENCH_GCIDE_PDIC).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "search/headword_search.h"

namespace {

// Maps the file and builds the headword list once for all the benchmarks. The mapping is never
// unmapped, so the bytes handed to file.open stay valid for the rest of the process. Any early
// return leaves ready false.
struct MappedGcide {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    SearchedFile file;
    HeadwordList list;
    bool ready = false;

    MappedGcide()
    {
        const char* path = std::getenv("KELMO_BENCH_GCIDE_PDIC");
        const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0)
            return;
        size = static_cast<std::size_t>(info.st_size);
        // An empty file ends here too: mmap refuses a length of 0. A mapping outlives its
        // descriptor, so fd can be closed at once.
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED)
            return;
        data = static_cast<const unsigned char*>(mapped);
        std::string error;
        // The && keeps the list from being built over a file that did not open.
        ready = file.open(data, size, FileKind::pdic, StoredCoding::western, StoredCoding::western, error) &&
                build_headword_list(file, list, {});
    }
};

// Built on the first call, not at program start; later calls return the same object.
MappedGcide& gcide()
{
    static MappedGcide mapped;
    return mapped;
}

void search(benchmark::State& state, HeadwordMode mode, const char16_t* pattern)
{
    // This check also forces the one-time build before the timed loop, which then measures
    // searches alone.
    if (!gcide().ready) {
        state.SkipWithError("set KELMO_BENCH_GCIDE_PDIC (bench/make_bench_dictionaries.sh)");
        return;
    }
    HeadwordQuery query;
    query.mode = mode;
    query.pattern = pattern;
    for (auto _ : state)
        benchmark::DoNotOptimize(search_headwords(gcide().list, query));
    state.counters["headwords"] = static_cast<double>(gcide().list.size());
}

void BM_PrefixOverKeptList(benchmark::State& state)
{
    search(state, HeadwordMode::prefix, u"photo");
}
void BM_WildcardOverKeptList(benchmark::State& state)
{
    search(state, HeadwordMode::glob, u"photo*");
}
// The pattern is one letter off "photosynthesis", so it is a misspelling to match.
void BM_FuzzyOverKeptList(benchmark::State& state)
{
    search(state, HeadwordMode::fuzzy, u"photosinthesis");
}
void BM_BuildListFromTheFile(benchmark::State& state)
{
    if (!gcide().ready) {
        state.SkipWithError("set KELMO_BENCH_GCIDE_PDIC (bench/make_bench_dictionaries.sh)");
        return;
    }
    // A fresh list each pass makes every pass pay for the whole build, its freeing included;
    // mapping and opening stay outside the figure.
    for (auto _ : state) {
        HeadwordList list;
        build_headword_list(gcide().file, list, {});
        benchmark::DoNotOptimize(list.size());
    }
}

// Wall-clock time also counts waits and work on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_PrefixOverKeptList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WildcardOverKeptList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FuzzyOverKeptList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildListFromTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
