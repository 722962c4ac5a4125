// The settings object: made for one operation, it opens Setting.dat without
// sharing and loads the record; the operation reads or changes fields, saves
// if it changed something, and destroys the object, which closes the file.
//
// Guarantees: construction never fails (an unopenable file leaves the
// defaults); a file of 1 to 3560 bytes fills the start of the record and
// leaves the rest zero; any other size gives the defaults. `save` replaces
// the whole record on disk or leaves the old one intact: after a successful
// save Setting.dat is exactly one durable 3560-byte record. Strings handed
// out (face names, slot name and path) are always NUL-terminated in their
// destination, whatever the file holds.
#pragma once

#include "platform/base/windows_types.h"
#include "settings/settings_record.h"

inline constexpr char16_t SETTINGS_PATH[] = u"/Program Files/Kelmo/Setting.dat";
// Where `save` builds the new record before it replaces Setting.dat.
inline constexpr char16_t SETTINGS_TEMP_PATH[] = u"/Program Files/Kelmo/Setting.dat.new";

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
    // `current_slot` as an index that is safe to use: a value outside 0 to 4
    // (only a foreign or damaged file holds one) counts as slot 0.
    int current_slot_index() const;

    HANDLE file = INVALID_HANDLE_VALUE;
    SettingsRecord record{};
};
