// The KDIC file layout, as the reader and the writer both see it.
//
// A file is a Palm database of type "Dict" and creator "Kdic": the 78-byte
// database header, the record list (an 8-byte entry per record), then the
// records. Record 0 holds, after a lead of zero bytes, the first and the
// last headword of every data record, each zero-terminated; every data
// record is its "headword TAB text LF" lines, compressed on its own.
// Numbers are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// The database header.
inline constexpr std::size_t PALM_HEADER_BYTES = 78;
inline constexpr std::size_t PALM_NAME_BYTES = 32;  // zero-terminated
inline constexpr std::size_t PALM_CREATION_DATE_AT = 36;
inline constexpr std::size_t PALM_MODIFICATION_DATE_AT = 40;
inline constexpr std::size_t PALM_TYPE_AT = 60;
inline constexpr std::size_t PALM_CREATOR_AT = 64;
inline constexpr std::size_t PALM_UNIQUE_ID_SEED_AT = 68;
inline constexpr std::size_t PALM_RECORD_COUNT_AT = 76;  // 16 bits
inline constexpr std::size_t PALM_MAX_RECORDS = 0xFFFF;
inline constexpr std::size_t PALM_TAG_BYTES = 4;  // type and creator
inline constexpr char KDIC_TYPE[] = "Dict";
inline constexpr char KDIC_CREATOR[] = "Kdic";

// A record list entry: the record's file offset, then its attribute byte
// and 3-byte unique ID.
inline constexpr std::size_t PALM_RECORD_ENTRY_BYTES = 8;
inline constexpr std::size_t PALM_RECORD_ID_AT = 4;
// Customary filler between the record list and the first record.
inline constexpr std::size_t PALM_RECORD_LIST_GAP = 2;

// Record 0 opens with 16 bytes and two more per data record before the
// headwords.
inline constexpr std::size_t KDIC_HEADWORD_LEAD_BYTES = 16;
inline constexpr std::size_t KDIC_HEADWORD_LEAD_PER_RECORD = 2;

// Readers take at most this many compressed bytes of a data record.
inline constexpr std::size_t KDIC_MAX_COMPRESSED_RECORD = 65536;

// The compressed stream, most significant bit first: a literal is a 1 bit
// and the byte; a copy is a 0 bit, a 9-bit window position (0 ends the
// stream) and a 4-bit length less KDIC_MIN_COPY. Positions name bytes of
// the current and the previous 512-byte block of the output, 2 to 513
// bytes back.
inline constexpr std::size_t KDIC_WINDOW_BLOCK = 512;
inline constexpr int KDIC_POSITION_BITS = 9;
inline constexpr int KDIC_LENGTH_BITS = 4;
inline constexpr int KDIC_LITERAL_BITS = 1 + 8;
inline constexpr int KDIC_COPY_BITS = 1 + KDIC_POSITION_BITS + KDIC_LENGTH_BITS;
inline constexpr int KDIC_MIN_COPY = 2;
inline constexpr int KDIC_MAX_COPY = KDIC_MIN_COPY + (1 << KDIC_LENGTH_BITS) - 1;
inline constexpr std::size_t KDIC_MAX_COPY_DISTANCE = KDIC_WINDOW_BLOCK + 1;
