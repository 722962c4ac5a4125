// The three fonts' six fields, copied between the record and any holder
// with fields of the same names (MainFrame's snapshot, the Font dialog).
// Names go through the 32-unit accessors, so they arrive NUL-terminated.
#pragma once

#include "settings/settings.h"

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
