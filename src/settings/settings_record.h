// The byte layout of Setting.dat: one SettingsRecord of 3560 bytes, numbers
// little-endian (this host's order), text UTF-16 NUL-terminated in its field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/windows_types.h"

// The asserts at the end pin chosen offsets and both struct sizes to the file's layout, so a
// changed type, order or array length stops the build instead of silently shifting later fields.
// Each slot keeps its name and path inline at fixed sizes, and the record holds its slots in a
// row.
inline constexpr int SLOT_COUNT = 5;
inline constexpr int FACE_NAME_UNITS = 32;  // the part of a name field in use
inline constexpr int SLOT_NAME_UNITS = 50;
inline constexpr int SLOT_PATH_UNITS = 256;

// 100 bytes of name and 512 of path put the three numbers at 612, 616 and 620, with no padding
// before or after them.
struct DictionarySlot {
    WCHAR name[SLOT_NAME_UNITS];
    WCHAR path[SLOT_PATH_UNITS];  // empty: the slot is free
    std::int32_t index_encoding;
    std::int32_t term_encoding;
    std::int32_t type;
};

struct SettingsRecord {
    std::int32_t record_tag;
    WCHAR index_font_name[64];
    std::int32_t index_font_size;
    std::int32_t reserved1;
    WCHAR result_font_name[64];
    std::int32_t result_font_size;
    std::int32_t reserved2;
    WCHAR quick_font_name[64];
    std::int32_t quick_font_size;
    std::int32_t reserved3;
    // Five slots of 624 bytes take 3120: from 412 they end at 3532, where reserved4 stands before
    // current_slot at 3536.
    DictionarySlot slots[SLOT_COUNT];
    std::int32_t reserved4;
    // An index into slots. free_slot compares through Settings::current_slot_index, not with this
    // raw value.
    std::int32_t current_slot;
    std::int32_t nav_icon_enabled;
    std::int32_t viewer_support;
    std::int32_t quick_paste;
    std::int32_t quick_check;
    std::int32_t icon_position;
};

static_assert(sizeof(DictionarySlot) == 624);
static_assert(offsetof(DictionarySlot, path) == 100);
static_assert(offsetof(DictionarySlot, index_encoding) == 612);
static_assert(offsetof(DictionarySlot, term_encoding) == 616);
static_assert(offsetof(DictionarySlot, type) == 620);
static_assert(sizeof(SettingsRecord) == 3560);
static_assert(offsetof(SettingsRecord, index_font_name) == 4);
static_assert(offsetof(SettingsRecord, index_font_size) == 132);
static_assert(offsetof(SettingsRecord, result_font_name) == 140);
static_assert(offsetof(SettingsRecord, result_font_size) == 268);
static_assert(offsetof(SettingsRecord, quick_font_name) == 276);
static_assert(offsetof(SettingsRecord, quick_font_size) == 404);
static_assert(offsetof(SettingsRecord, slots) == 412);
static_assert(offsetof(SettingsRecord, current_slot) == 3536);
static_assert(offsetof(SettingsRecord, nav_icon_enabled) == 3540);
static_assert(offsetof(SettingsRecord, icon_position) == 3556);
