// UTF-16 texts as the station's frames and records hold them, and the
// little-endian numbers beside them. Callers check the bounds before they
// read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/byte_order.h"

// `units` UTF-16 units from p into text; false if one is a NUL.
bool read_station_text(const std::uint8_t* p, std::size_t units, std::u16string& text);
// The text's units at p; false if one is a NUL.
bool write_station_text(std::uint8_t* p, const std::u16string& text);
