// Setting.dat as bytes, for tests that check a dialog changed only its own
// fields: a distinctive record (no byte zero by accident) and field writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

inline void free_slot_bytes(std::string& bytes, int slot)
{
    std::memset(bytes.data() + SLOT_OFFSET + SLOT_BYTES * slot + offsetof(DictionarySlot, path), 0, 2);
}
