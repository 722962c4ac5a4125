// The reader interface through which the program uses a dictionary file.
//
// A reader is made for one registered dictionary: the constructor opens the
// file (showing "There is no dictionary file" when it cannot), `open` checks
// the format and builds the in-memory index of first headwords, and each
// `lookup` writes every entry of the one block or record that should hold the
// word into the caller's page as a NUL-terminated ResultPage.
//
// Guarantees, whatever the file holds: `lookup` never writes past the page's
// RESULT_PAGE_UNITS units and always leaves a NUL-terminated text there;
// nothing is read outside the reader's buffers; no loop runs without end.
// A corrupt block or record reads as an empty or shortened page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/windows_types.h"

// Units in the page buffer every lookup writes into, NUL included.
inline constexpr int RESULT_PAGE_UNITS = 65536;

// Encoding codes of a dictionary slot.
enum Encoding : std::int32_t { ENCODING_WESTERN = 0, ENCODING_JAPANESE = 1, ENCODING_UNICODE = 2 };
// DictionaryType codes of a dictionary slot.
enum DictionaryType : std::int32_t { DICTIONARY_PDIC = 0, DICTIONARY_KDIC = 1 };

struct IndexEntry {
    std::uint32_t position = 0;   // PDIC: data block number; KDIC: record offset
    WCHAR* headword = nullptr;    // first headword of that block, UTF-16, owned by the reader
};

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

    int entry_count() const { return index_count; }
    const IndexEntry& entry(int i) const { return index[i]; }

    // The block choice: the entry before the first one, in index order, whose
    // headword is greater than the word (code-unit order), or 0. Gives the
    // result of that linear scan whatever the index order, so an unsorted
    // index (decoded Shift-JIS) chooses as the scan does.
    int choose_entry(const WCHAR* word) const;

protected:
    // The program's readers hold their file with share mode 0; read-only
    // tools pass FILE_SHARE_READ so that any number read it together.
    Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode = 0);

    // Index storage: `count` entries and one arena of `headword_units` units
    // from which every headword string is taken. False when memory ran out;
    // the index is then empty.
    bool allocate_index(int count, std::size_t headword_units);
    // Room for the next headword, `units` zeroed units at the arena's end
    // (nullptr when fewer are left). The reader converts the headword there
    // and calls end_headword for entry i, which keeps the units up to the NUL.
    WCHAR* begin_headword(std::size_t units);
    void end_headword(int i, std::uint32_t position);
    // Called once every headword is final: gives back the arena's unused
    // tail (conversions shrink text) and builds the look-up prefilter.
    void finish_index();
    // Frees the index, its strings and the prefilter.
    void release_index();

    // Positioned read: bytes that arrived (0 when the seek fails).
    DWORD read_at(std::uint64_t offset, void* buffer, DWORD count);
    // Size of the file, 0 when unknown.
    std::uint64_t file_size();

    HANDLE file;
    std::int32_t index_encoding;
    std::int32_t term_encoding;
    int index_count = 0;
    IndexEntry* index = nullptr;

private:
    WCHAR* headword_arena = nullptr;
    std::size_t arena_units = 0;
    std::size_t arena_used = 0;
    std::size_t pending_units = 0;
    // The first two units of each headword packed as (u0 << 16 | u1): an
    // entry whose key is below the word's is smaller than the word, one
    // above is greater; only equal keys need the full comparison.
    std::uint32_t* leading_keys = nullptr;
    // The largest key of each run of KEY_CHUNK entries, so the scan can pass
    // a whole run of smaller headwords at once.
    std::uint32_t* chunk_maxima = nullptr;
};

struct DictionarySlot;

// The factory rule: a reader for the slot's type (0 PDIC, 1 KDIC) made from
// its path and encodings, or nullptr for a free slot or an unknown type.
// `open` is not called.
std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot);
