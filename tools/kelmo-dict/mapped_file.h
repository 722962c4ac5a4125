// A whole dictionary file mapped read-only, for the commands that walk it
// (dump, info, export, the encoding guess).
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/windows_types.h"

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False with a reason (not naming the file) when it cannot be mapped;
    // only regular files are taken.
    bool open(const std::string& path, std::string& error);
    // The same for a file open through `file`, which stays open.
    bool open(HANDLE file, std::string& error);
    // The same for the host descriptor `fd`, which stays the caller's.
    bool open_descriptor(int fd, std::string& error) { return map(fd, error); }

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Gives back the pages before `offset` that were read: a walk that has
    // passed them would otherwise hold the whole file as its memory. They
    // are read again from the file if touched.
    void release_before(std::size_t offset) const;
    // Leaves the mapping to the end of the process: a process about to end
    // is torn down faster than a mapping its threads have read is unmapped,
    // which stops every core that ran one of them to flush its TLB.
    void keep_until_exit() { mapped_ = false; }

private:
    bool map(int fd, std::string& error);

    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};
