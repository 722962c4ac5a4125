// The font and option fields, copied between the record and any holder with
// fields of the same names (the program's snapshot below, the Font and
// Option dialogs). Names go through the 32-unit accessors, so they arrive
// NUL-terminated.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// The fonts of the two views and the quick check, as the program last read them.
struct FontFields {
    std::int32_t index_font_size = 0;
    WCHAR index_font_name[FACE_NAME_UNITS] = {};
    std::int32_t result_font_size = 0;
    WCHAR result_font_name[FACE_NAME_UNITS] = {};
    std::int32_t quick_font_size = 0;
    WCHAR quick_font_name[FACE_NAME_UNITS] = {};
};

// The options of the navigation-bar icon and the paste, as the program last read them.
struct OptionFields {
    std::int32_t nav_icon_enabled = 0;
    std::int32_t icon_position = 0;
    std::int32_t quick_check = 0;
    std::int32_t viewer_support = 0;
    std::int32_t quick_paste = 0;
};

// Each name array of the holder needs room for 32 units, because the accessors copy that many
// however short the name is. A holder lacking one of the six fields fails to compile.
template <typename Holder>
void copy_font_fields_out(const Settings& settings, Holder& holder)
{
    const SettingsRecord& record = settings.record;
    holder.result_font_size = record.result_font_size;
    settings.get_result_font_name(holder.result_font_name);
    holder.index_font_size = record.index_font_size;
    settings.get_index_font_name(holder.index_font_name);
    holder.quick_font_size = record.quick_font_size;
    settings.get_quick_font_name(holder.quick_font_name);
}

// Changes only the record in memory; the caller must still call save(). The setters copy 32 units
// as they are, so the holder's arrays must be readable to that length, and termination is enforced
// only when a name is read back.
template <typename Holder>
void copy_font_fields_in(const Holder& holder, Settings& settings)
{
    SettingsRecord& record = settings.record;
    record.index_font_size = holder.index_font_size;
    settings.set_index_font_name(holder.index_font_name);
    record.result_font_size = holder.result_font_size;
    settings.set_result_font_name(holder.result_font_name);
    record.quick_font_size = holder.quick_font_size;
    settings.set_quick_font_name(holder.quick_font_name);
}

// Values pass unchecked, icon_position included, so a holder must cope with whatever number the
// file held.
template <typename Holder>
void copy_option_fields_out(const Settings& settings, Holder& holder)
{
    const SettingsRecord& record = settings.record;
    holder.nav_icon_enabled = record.nav_icon_enabled;
    holder.icon_position = record.icon_position;
    holder.viewer_support = record.viewer_support;
    holder.quick_check = record.quick_check;
    holder.quick_paste = record.quick_paste;
}

// Fonts and dictionary slots keep their loaded values, so a later save() writes them back
// unchanged.
template <typename Holder>
void copy_option_fields_in(const Holder& holder, Settings& settings)
{
    SettingsRecord& record = settings.record;
    record.nav_icon_enabled = holder.nav_icon_enabled;
    record.viewer_support = holder.viewer_support;
    record.quick_paste = holder.quick_paste;
    record.quick_check = holder.quick_check;
    record.icon_position = holder.icon_position;
}
