// Single-byte Western text (ISO 8859-1) to UTF-16 through a 256-entry table.
#pragma once

#include <cstdint>

#include "platform/base/windows_types.h"

// The Western table: entry b is the UTF-16 unit of byte b.
extern const std::uint16_t single_byte_tables[256];

class SingleByteConverter {
public:
    // dst must hold count + 2 units and not overlap src; writes count units
    // and two NULs.
    void decode(WCHAR* dst, const unsigned char* src, int count) const;
};
