// The reader interface through which the program uses a dictionary file.
//
// A reader is made for one registered dictionary: the constructor opens the
// file (showing "There is no dictionary file" when it cannot), `open` checks
// the format and sets up the index of first headwords (a StoredIndex, which
// the reader owns and asks for the block to read), and each `lookup`
// writes every entry of the one block or record that should hold the word
// into the caller's page as a NUL-terminated ResultPage. A PDIC index is
// read from the file and walked only as far as lookups reach it, so a
// lookup near the start of a large index reads little of it.
//
// Guarantees, whatever the file holds: `lookup` never writes past the page's
// RESULT_PAGE_UNITS units and always leaves a NUL-terminated text there;
// nothing is read outside the reader's buffers; no loop runs without end.
// A corrupt block or record reads as an empty or shortened page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/index_cache_store.h"
#include "dictionary/stored_index.h"

#include "platform/base/windows_types.h"

// Units in the page buffer every lookup writes into, NUL included.
inline constexpr int RESULT_PAGE_UNITS = 65536;

// Encoding codes of a dictionary slot.
enum Encoding : std::int32_t { ENCODING_WESTERN = 0, ENCODING_JAPANESE = 1, ENCODING_UNICODE = 2 };
// DictionaryType codes of a dictionary slot.
enum DictionaryType : std::int32_t { DICTIONARY_PDIC = 0, DICTIONARY_KDIC = 1 };

class Dictionary {
public:
    virtual ~Dictionary();
    // 1 when the file was recognised and its index built; 0 after the reader
    // has shown its own message.
    virtual int open() = 0;
    // page holds RESULT_PAGE_UNITS units; word is NUL-terminated.
    virtual void lookup(WCHAR* page, const WCHAR* word) = 0;

    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // The index, as StoredIndex gives it (see stored_index.h); one that a
    // reader left unread (a KDIC index its cache's table serves) is read
    // whole first.
    int entry_count()
    {
        load_whole_index();
        return index.entry_count();
    }
    IndexEntry entry(int i)
    {
        load_whole_index();
        return index.entry(i);
    }
    int choose_entry(const WCHAR* word)
    {
        load_whole_index();
        return index.choose_entry(word);
    }
    // As StoredIndex's; what it learns for the index cache is written back.
    bool choose_position(const WCHAR* word, std::uint32_t& position);
    void expect_several_lookups()
    {
        load_whole_index();
        index.expect_several_lookups();
    }

    // What the index cache holds for this file, for `kelmo-dict info`.
    struct IndexCacheState {
        bool serves = false;   // the index is one a cache serves (PDIC, not Japanese)
        bool kept = false;     // a cache can be kept for this file
        bool matched = false;  // a valid cache was found at open
        std::uint32_t known = 0;
        bool complete = false;
        bool settled = false;  // the cache holds the order of the whole index
        bool table = false;    // and a table of its pairs (KDIC): `known` of them
        std::string path;
    };
    IndexCacheState index_cache_state() const;

protected:
    // The program's readers hold their file with share mode 0; read-only
    // tools pass FILE_SHARE_READ so that any number read it together.
    Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode = 0);
    // A reader of a file the caller has opened (for reading, with the share
    // mode it chose); the reader closes it.
    Dictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding);

    // Reads the index whole where `open` left it unread; a no-op otherwise.
    virtual void load_whole_index() {}
    // The bytes of the file from `offset` on, as an index reads them.
    std::unique_ptr<IndexSource> file_source(std::uint64_t offset, const IndexOrderFacts& known = {}) const;

    // An index of numbered headwords at `offset` in the file, read from it
    // as lookups reach it (see StoredIndex::adopt_unread).
    // `known`: the order a cache kept of it, or none.
    bool adopt_unread_index(std::uint64_t offset, const IndexLayout& layout, const IndexOrderFacts& known = {});
    // After adopt_unread_index of an index walked as lookups reach it, or
    // before the index is adopted when it is checked whole in `open`: looks
    // up the cache of that index, keyed by the file and its `header`, and
    // hands the facts of a walk to the index.
    void attach_index_cache(const unsigned char* header, std::size_t header_size, std::uint64_t offset,
                            const IndexLayout& layout);
    // The settled order the cache holds of an index read whole, for
    // StoredIndex::finish; none when it holds none.
    IndexOrderFacts kept_order() const;
    // Once an index checked whole (in `open`, or after a first lookup)
    // is to be searched: keeps its order in the cache when the cache has
    // none yet, checking the whole index now if no lookup has; for an index
    // of pairs (KDIC's), with the table of its runs.
    void keep_settled_order();
    // The facts of a matched cache that hold a table of an index of pairs
    // (see kdic_kept_index.h), or nullptr.
    const IndexFacts* kept_table() const;
    // The kept table disagreed with the file: the cache is learnt afresh
    // when the index is next read whole.
    void drop_kept_table();
    // The index read is not the one the cache was attached for (a read came
    // back short): nothing is kept of it.
    void detach_index_cache() { cache_attached = false; }

    // Positioned read: bytes that arrived (0 when the seek fails).
    DWORD read_at(std::uint64_t offset, void* buffer, DWORD count) const;
    // Size of the file, 0 when unknown.
    std::uint64_t file_size();

    HANDLE file;
    std::int32_t index_encoding;
    std::int32_t term_encoding;
    StoredIndex index;

private:
    IndexCacheFile cache_file;
    bool cache_serves = false;
    bool cache_attached = false;
    bool order_kept = false;
    bool keeps_table = false;  // an index of pairs, whose cache keeps its runs
};

struct DictionarySlot;

// The factory rule: a reader of the type (a DictionaryType) for the path,
// with the encodings and the share mode its file is opened with, or nullptr
// for an unknown type. `open` is not called.
std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, const WCHAR* path, std::int32_t index_encoding,
                                            std::int32_t term_encoding, DWORD share_mode = 0);
// The same for a file the caller has opened, which the reader then holds
// and closes.
std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, HANDLE file, std::int32_t index_encoding,
                                            std::int32_t term_encoding);
// The same for a slot of the settings, nullptr also for a free slot.
std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot);
