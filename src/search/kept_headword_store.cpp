#include "search/kept_headword_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "dictionary/index_cache_store.h"
#include "platform/base/file_api.h"
#include "search/kept_headwords.h"

namespace {

// What goes into the identity besides the first and last pages.
constexpr std::size_t HASHED_HEADER = 256;

// The key of the file as it is now; false when no list can be kept for it.
bool take_key(int fd, const SearchedFile& file, KeptHeadwordsKey& key)
{
    if (!index_cache_enabled())
        return false;
    const std::size_t header = file.size() < HASHED_HEADER ? file.size() : HASHED_HEADER;
    const CachedIndexLayout whole{0, file.size(), 0, 0};
    key.kind = static_cast<std::uint8_t>(file.kind());
    key.coding = static_cast<std::uint8_t>(file.headword_coding());
    return take_file_identity(fd, file.data(), header, whole, key.identity, key.identity_taken_ns);
}

// Where the kept list of the file open through `fd` is (empty without one).
std::string kept_headwords_path(int fd)
{
    const std::string target = descriptor_path(fd);
    return target.empty() ? std::string() : cache_file_path_of(target, ".headwords");
}

// The kept file mapped whole, for the list to read in place: the searches
// then read the page cache's own pages, not a copy of them.
bool read_kept_list(const std::string& path, KeptHeadwordsKey& key, HeadwordList& list)
{
    std::size_t size = 0;
    const int fd = open_cache_file(path, size);
    if (fd < 0)
        return false;
    void* mapping = size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return false;
    std::shared_ptr<const void> keeper(mapping, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    return parse_kept_headwords(std::move(keeper), static_cast<const unsigned char*>(mapping), size, key, list);
}

}  // namespace

bool fill_headword_list(int fd, const SearchedFile& file, HeadwordList& list, const ProblemSink& problems,
                        const std::atomic<bool>* cancel)
{
    KeptHeadwordsKey key;
    const bool keepable = take_key(fd, file, key);
    const std::string path = keepable ? kept_headwords_path(fd) : std::string();
    if (!path.empty()) {
        KeptHeadwordsKey kept;
        HeadwordList read;
        if (read_kept_list(path, kept, read) && kept.kind == key.kind && kept.coding == key.coding && kept.identity == key.identity &&
            is_past_margin(kept.identity, kept.identity_taken_ns)) {
            list = std::move(read);
            return true;
        }
    }
    bool damaged = false;
    const bool walked = build_headword_list(
        file, list,
        [&](const PartProblem& problem) {
            damaged = true;
            if (problems)
                problems(problem);
        },
        cancel);
    if (walked && !damaged && !path.empty() && is_past_margin(key.identity, key.identity_taken_ns)) {
        const std::string encoded = encode_kept_headwords(key, list);
        if (encoded.size() <= INDEX_CACHE_MAX_BYTES)
            write_cache_file(path, encoded);
    }
    return walked;
}
