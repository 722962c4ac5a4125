// The settings object: made for one operation, it opens Setting.dat without
// sharing and loads the record; the operation reads or changes fields, saves
// if it changed something, and destroys the object, which closes the file.
//
// Guarantees: construction never fails (an unopenable file leaves the
// defaults); a file of 1 to 3560 bytes fills the start of the record and
// leaves the rest zero; any other size gives the defaults. `save` replaces
// the whole record on disk or leaves the old one intact: after a successful
// save Setting.dat is exactly one durable 3560-byte record. A file that was
// not a whole record (any size but 0 and 3560) is kept beside as
// Setting.dat.unreadable before the first save replaces it. A Setting.dat
// that is a link is saved through the link. Strings handed out (face names,
// slot name and path) are always NUL-terminated in their destination,
// whatever the file holds.
//
// A Setting.dat held by another program for a moment (kelmo-dict, another
// window) is waited for, up to about a second, before the defaults are taken.
#pragma once

#include <string>

#include "platform/base/windows_types.h"
#include "settings/settings_record.h"

inline constexpr char16_t SETTINGS_PATH[] = u"/Program Files/Kelmo/Setting.dat";
// Beside Setting.dat (beside the file it links to): where `save` builds the
// new record, and where a file that was not a record is kept.
inline constexpr char16_t SETTINGS_NEW_SUFFIX[] = u".new";
inline constexpr char16_t SETTINGS_UNREADABLE_SUFFIX[] = u".unreadable";

// Read-only opens neither create nor change the file, so a read-only
// Setting.dat or folder can still be read; such an object cannot save.
enum class SettingsAccess { read_write, read_only };

class Settings {
public:
    Settings();
    explicit Settings(SettingsAccess access);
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

    // After a save that kept the file it replaced: the kept copy's host
    // path; empty otherwise.
    const std::string& unreadable_copy() const { return unreadable_copy_; }

    HANDLE file = INVALID_HANDLE_VALUE;
    SettingsRecord record{};

private:
    bool keep_unreadable_file(const std::u16string& target);

    SettingsAccess access_ = SettingsAccess::read_write;
    DWORD loaded_size_ = 0;  // what the file held when it was opened
    std::string unreadable_copy_;
};
