// Shared by the reader fuzz targets: the input as a file, quiet message
// boxes, and a set of lookups that reach every chosen block.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"

inline int quiet_message_box(HWND, LPCWSTR, LPCWSTR, UINT)
{
    return IDOK;
}

// The bytes as an unnamed in-memory file, reachable by path through /proc.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("kelmo-fuzz", 0))
    {
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        path_ = utf8_to_utf16("/proc/self/fd/" + std::to_string(fd_));
    }
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const WCHAR* path() const { return path_.c_str(); }

private:
    int fd_;
    std::u16string path_;
};

// Opens a reader of type R on the bytes, encodings taken from the last byte
// (the first is part of the magic or the database name), and looks up a
// word from the input, fixed words and some of the index's own headwords.
template <typename R>
void fuzz_reader(const std::uint8_t* data, std::size_t size)
{
    set_message_box_presenter(quiet_message_box);
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    const std::int32_t index_encoding = last % 4;
    const std::int32_t term_encoding = (last / 4) % 4;
    MemoryFile file(data, size);
    R reader(file.path(), index_encoding, term_encoding);
    if (reader.open() != 1)
        return;
    static std::vector<WCHAR> page(RESULT_PAGE_UNITS);
    // The first lookup scans the unread index: a word from the input's last
    // bytes parts from its headwords anywhere (bytes with the high bit stand
    // for kana).
    WCHAR first[4] = {};
    for (std::size_t i = 0; i < 3 && i + 2 <= size; ++i) {
        const std::uint8_t byte = data[size - 2 - i];
        first[i] = static_cast<WCHAR>(byte < 0x80 ? byte : 0x3000 + byte);
    }
    reader.lookup(page.data(), first);
    const WCHAR* words[] = {u"", u"a", u"m", u"zzzz", u"\u3042", u"\uFFFF"};
    for (const WCHAR* word : words)
        reader.lookup(page.data(), word);
    const int count = reader.entry_count();
    for (int i = 0; i < count && i < 8; ++i)
        reader.lookup(page.data(), reader.entry(i * (count / 8 + 1) % count).headword.c_str());
}
