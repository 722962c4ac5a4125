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
    WCHAR* headword = nullptr;    // first headword of that block, UTF-16, owned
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

protected:
    Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding);

    // The block choice: the last entry whose headword is not greater than
    // the word in a linear scan that stops at the first greater one, or 0.
    // Same result as the plain scan, whatever the index order.
    int choose_entry(const WCHAR* word) const;
    // Frees the index and its strings.
    void release_index();

    HANDLE file;
    std::int32_t index_encoding;
    std::int32_t term_encoding;
    int index_count = 0;
    IndexEntry* index = nullptr;
};

struct DictionarySlot;

// The factory rule: a reader for the slot's type (0 PDIC, 1 KDIC) made from
// its path and encodings, or nullptr for a free slot or an unknown type.
// `open` is not called.
std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot);
