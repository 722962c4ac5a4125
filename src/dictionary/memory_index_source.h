// Index bytes held in memory as an IndexSource, for an index that is not
// read from a file (tests, fuzz targets).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "dictionary/stored_index.h"

class MemoryIndexSource final : public IndexSource {
public:
    explicit MemoryIndexSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(std::size_t from, std::size_t count, unsigned char* into) override
    {
        const std::size_t got = from < bytes_.size() ? std::min(count, bytes_.size() - from) : 0;
        std::memcpy(into, bytes_.data() + from, got);
        return got;
    }

private:
    std::string bytes_;
};
