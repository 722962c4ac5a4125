#include "settings/settings.h"

#include <cstring>

#include "platform/base/file_api.h"

namespace {

constexpr DWORD RECORD_BYTES = sizeof(SettingsRecord);

void copy_face_name(WCHAR* to, const WCHAR* from)
{
    std::memcpy(to, from, FACE_NAME_UNITS * sizeof(WCHAR));
}

void set_defaults(SettingsRecord& record)
{
    static constexpr WCHAR tahoma[] = u"Tahoma";
    record.record_tag = 100;
    std::memcpy(record.index_font_name, tahoma, sizeof tahoma);
    std::memcpy(record.result_font_name, tahoma, sizeof tahoma);
    std::memcpy(record.quick_font_name, tahoma, sizeof tahoma);
    record.quick_font_size = 6;
    record.index_font_size = 16;
    record.result_font_size = 16;
    record.nav_icon_enabled = 1;
    record.viewer_support = 1;
    record.quick_paste = 1;
    record.quick_check = 1;
    record.icon_position = 135;
}

}  // namespace

Settings::Settings()
{
    load();
}

Settings::~Settings()
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void Settings::load()
{
    std::memset(&record, 0, sizeof record);
    // A second load reads through the handle this object already holds:
    // opening again would be refused by our own lock.
    if (file == INVALID_HANDLE_VALUE)
        file = CreateFileW(SETTINGS_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD size = GetFileSize(file, nullptr);  // INVALID_FILE_SIZE when not open
    if (size >= 1 && size <= RECORD_BYTES) {
        // A short file fills the start and the rest stays zero: no defaults.
        // A short read leaves the unread bytes zero as well.
        DWORD got = 0;
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ReadFile(file, &record, size, &got, nullptr);
        return;
    }
    set_defaults(record);
}

// The record is never rewritten in place: a crash or a full disk in the
// middle of the write would leave a torn file, and a longer file would keep
// its length and be ignored by every later load. Instead the record goes to
// a sibling file, which is flushed and then renamed over Setting.dat; the
// folder is flushed so the rename itself survives a power cut.
//
// Locking: `file` holds the exclusive lock of the Setting.dat it opened. The
// rename unlinks that file, so its lock would exclude no one from the new
// one. The sibling is therefore opened with share mode 0 too, before it is
// renamed into place, and after the rename its handle becomes `file`: the
// new Setting.dat is held from the moment it carries the name. Only the
// object holding Setting.dat writes the sibling, so no two writers meet
// there; a sibling left by a crash is truncated by the next save.
bool Settings::save()
{
    if (file == INVALID_HANDLE_VALUE)
        return false;  // held elsewhere or unopenable: not ours to replace
    HANDLE replacement = CreateFileW(SETTINGS_TEMP_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (replacement == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool stored = WriteFile(replacement, &record, RECORD_BYTES, &written, nullptr) && written == RECORD_BYTES &&
                  FlushFileBuffers(replacement);
    if (!stored) {
        CloseHandle(replacement);
        DeleteFileW(SETTINGS_TEMP_PATH);
        return false;
    }
    if (!MoveFileExW(SETTINGS_TEMP_PATH, SETTINGS_PATH, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Either nothing moved and Setting.dat is the old file, or the folder
        // could not be flushed; in both cases the save is not known durable.
        CloseHandle(replacement);
        DeleteFileW(SETTINGS_TEMP_PATH);
        return false;
    }
    CloseHandle(file);
    file = replacement;
    return true;
}

void Settings::get_index_font_name(WCHAR* name) const
{
    copy_face_name(name, record.index_font_name);
    name[FACE_NAME_UNITS - 1] = 0;
}

void Settings::set_index_font_name(const WCHAR* name)
{
    copy_face_name(record.index_font_name, name);
}

void Settings::get_result_font_name(WCHAR* name) const
{
    copy_face_name(name, record.result_font_name);
    name[FACE_NAME_UNITS - 1] = 0;
}

void Settings::set_result_font_name(const WCHAR* name)
{
    copy_face_name(record.result_font_name, name);
}

void Settings::get_quick_font_name(WCHAR* name) const
{
    copy_face_name(name, record.quick_font_name);
    name[FACE_NAME_UNITS - 1] = 0;
}

void Settings::set_quick_font_name(const WCHAR* name)
{
    copy_face_name(record.quick_font_name, name);
}

void Settings::get_slot(DictionarySlot& slot, int index) const
{
    slot = record.slots[index];
    // A file may hold a name or path without its NUL; every user treats
    // them as strings.
    slot.name[SLOT_NAME_UNITS - 1] = 0;
    slot.path[SLOT_PATH_UNITS - 1] = 0;
}

void Settings::set_slot(const DictionarySlot& slot, int index)
{
    record.slots[index] = slot;
}

bool Settings::is_slot_used(int index) const
{
    return record.slots[index].path[0] != 0;
}

void Settings::clear_slot(int index)
{
    record.slots[index].path[0] = 0;
}

int Settings::current_slot_index() const
{
    return record.current_slot >= 0 && record.current_slot < SLOT_COUNT ? record.current_slot : 0;
}
