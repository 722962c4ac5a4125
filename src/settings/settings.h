// The settings object: made for one operation, it opens Setting.dat without
// sharing and loads the record; the operation reads or changes fields, saves
// if it changed something, and destroys the object, which closes the file.
//
// Guarantees: construction never fails (an unopenable file leaves the
// defaults); a file of 1 to 3560 bytes fills the start of the record and
// leaves the rest zero; any other size gives the defaults. `save` replaces
// the whole record on disk or leaves the old one intact.
#pragma once

#include "platform/base/windows_types.h"
#include "settings/settings_record.h"

inline constexpr char16_t SETTINGS_PATH[] = u"/Program Files/Kelmo/Setting.dat";

class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void load();
    bool save();

    void get_index_font_name(WCHAR* name) const;
    void set_index_font_name(const WCHAR* name);
    void get_result_font_name(WCHAR* name) const;
    void set_result_font_name(const WCHAR* name);
    void get_quick_font_name(WCHAR* name) const;
    void set_quick_font_name(const WCHAR* name);

    void get_slot(DictionarySlot& slot, int index) const;
    void set_slot(const DictionarySlot& slot, int index);
    bool is_slot_used(int index) const;
    void clear_slot(int index);

    HANDLE file = INVALID_HANDLE_VALUE;
    SettingsRecord record{};
};
