// Setting.dat as bytes, for tests that check a dialog changed only its own
// fields: a distinctive record (no byte zero by accident) and field writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "settings/settings_record.h"

inline constexpr std::size_t SLOT_OFFSET = offsetof(SettingsRecord, slots);
inline constexpr std::size_t SLOT_BYTES = sizeof(DictionarySlot);

inline void put_i32(std::string& bytes, std::size_t offset, std::int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// The text and its NUL; the units after it keep what they held.
inline void put_text(std::string& bytes, std::size_t offset, std::u16string_view text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size() * 2);
    std::memset(bytes.data() + offset + text.size() * 2, 0, 2);
}

// Every byte from a pattern that repeats only every 251 bytes: a dialog that
// rewrites a field it does not own shows up as a changed byte. The pattern
// never holds a zero, so names have no NUL of their own and every slot's
// path is non-empty: all five slots are used.
inline std::string distinctive_record()
{
    std::string bytes(sizeof(SettingsRecord), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(1 + (i * 37) % 251);
    put_i32(bytes, offsetof(SettingsRecord, current_slot), 0);
    return bytes;
}

// The record with what follows each face name's NUL (inside the 32 units a
// writer owns) cleared: what lies there carries no meaning.
inline std::string without_face_name_tails(std::string bytes)
{
    for (std::size_t field : {offsetof(SettingsRecord, index_font_name), offsetof(SettingsRecord, result_font_name),
                              offsetof(SettingsRecord, quick_font_name)}) {
        bool ended = false;
        for (std::size_t unit = 0; unit < FACE_NAME_UNITS && field + unit * 2 + 1 < bytes.size(); ++unit) {
            char* at = bytes.data() + field + unit * 2;
            if (ended)
                at[0] = at[1] = 0;
            else
                ended = at[0] == 0 && at[1] == 0;
        }
    }
    return bytes;
}

// Equal records, or the first offset where they differ.
inline ::testing::AssertionResult same_record(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << at;
}

inline void free_slot_bytes(std::string& bytes, int slot)
{
    std::memset(bytes.data() + SLOT_OFFSET + SLOT_BYTES * slot + offsetof(DictionarySlot, path), 0, 2);
}
