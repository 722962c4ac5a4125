#include "settings/settings.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/base/file_api.h"
#include "platform/base/install_folder.h"

namespace {

constexpr DWORD RECORD_BYTES = sizeof(SettingsRecord);
// Every process of the user must meet on one lock of Setting.dat, whatever
// runtime folder it finds (see share_lock.h): the lock lives on the file.
constexpr DWORD SETTINGS_FILE_FLAGS = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_LOCK_IN_PLACE;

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

// Another program (kelmo-dict, a second window) holds Setting.dat only for
// the moment of one operation, so a refused open is tried again for about a
// second before the object settles for the defaults. Any other failure
// (a missing folder, read-only storage) is final at once.
HANDLE open_settings_file(SettingsAccess access)
{
    const bool writes = access == SettingsAccess::read_write;
    for (int attempt = 0;; ++attempt) {
        HANDLE file = CreateFileW(SETTINGS_PATH, writes ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                                  writes ? OPEN_ALWAYS : OPEN_EXISTING, SETTINGS_FILE_FLAGS, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION || attempt == 20)
            return file;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Where the held file lives: the target when Setting.dat is a link, so the
// save replaces the target and keeps the link.
std::u16string held_path(HANDLE file)
{
    WCHAR path[4096];
    if (GetFinalPathNameByHandleW(file, path, 4096, 0) == 0)
        return SETTINGS_PATH;
    return path;
}

// Copies the whole held file into `copy`, for file systems without hard links.
bool copy_held_file(HANDLE from, HANDLE copy)
{
    if (SetFilePointer(from, 0, nullptr, FILE_BEGIN) != 0)
        return false;
    static constexpr DWORD CHUNK = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CHUNK]);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.get(), CHUNK, &got, nullptr))
            return false;
        if (got == 0)
            return FlushFileBuffers(copy) != FALSE;
        DWORD written = 0;
        if (!WriteFile(copy, buffer.get(), got, &written, nullptr))
            return false;
    }
}

}  // namespace

Settings::Settings() : Settings(SettingsAccess::read_write) {}

Settings::Settings(SettingsAccess access) : access_(access)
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
        file = open_settings_file(access_);
    DWORD size = GetFileSize(file, nullptr);  // INVALID_FILE_SIZE when not open
    loaded_size_ = size == INVALID_FILE_SIZE ? 0 : size;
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

// A file that was not one whole record may be the user's registrations with
// a stray byte, or another program's file: the first save keeps it beside as
// Setting.dat.unreadable (replacing an older copy) before replacing it. A
// second name for the same file costs nothing; where the file system has no
// hard links the bytes are copied. When neither works the save fails, so
// nothing is replaced that was not kept.
bool Settings::keep_unreadable_file(const std::u16string& target)
{
    const std::u16string copy = target + SETTINGS_UNREADABLE_SUFFIX;
    const std::u16string building = copy + SETTINGS_NEW_SUFFIX;
    DeleteFileW(building.c_str());  // a leftover of a crash
    if (!CreateHardLinkW(building.c_str(), target.c_str(), nullptr)) {
        HANDLE out =
            CreateFileW(building.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return false;
        const bool copied = copy_held_file(file, out);
        CloseHandle(out);
        if (!copied) {
            DeleteFileW(building.c_str());
            return false;
        }
    }
    if (!MoveFileExW(building.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(building.c_str());
        return false;
    }
    unreadable_copy_ = host_path(copy);
    return true;
}

// The record is never rewritten in place: a crash or a full disk in the
// middle of the write would leave a torn file, and a longer file would keep
// its length and be ignored by every later load. Instead the file is
// replaced whole, through a sibling renamed over it. When Setting.dat is a
// link, the sibling and the rename go next to its target.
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
    if (file == INVALID_HANDLE_VALUE || access_ != SettingsAccess::read_write)
        return false;  // held elsewhere, unopenable or opened for reading: not ours to replace
    const std::u16string target = held_path(file);
    const std::u16string sibling = target + SETTINGS_NEW_SUFFIX;
    HANDLE replacement = CreateFileW(sibling.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     SETTINGS_FILE_FLAGS, nullptr);
    if (replacement == INVALID_HANDLE_VALUE)
        return false;
    const bool unreadable = loaded_size_ != 0 && loaded_size_ != RECORD_BYTES;
    if (!replace_file_through_handle(target.c_str(), replacement, sibling.c_str(), &record, RECORD_BYTES,
                                     [&] { return !unreadable || keep_unreadable_file(target); })) {
        // Either nothing moved and Setting.dat is the old file, or the folder
        // could not be flushed; in both cases the save is not known durable.
        CloseHandle(replacement);
        return false;
    }
    CloseHandle(file);
    file = replacement;
    loaded_size_ = RECORD_BYTES;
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
