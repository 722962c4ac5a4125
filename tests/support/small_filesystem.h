// A small tmpfs of its own for one test: to fill up, or to make read-only.
// Mounting needs root; `mounted()` is false elsewhere and the test skips.
#pragma once

#include <string>

#include "support/temp_folder.h"

class SmallFilesystem {
public:
    explicit SmallFilesystem(unsigned kilobytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return folder_.path(); }
    // Writes filler until the file system refuses another byte.
    void fill() const;
    bool make_read_only() const;

private:
    TempFolder folder_;
    bool mounted_ = false;
};
