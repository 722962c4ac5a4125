// The Add-dictionary dialog (DICT > Add, after the open-file dialog): the
// chosen path, a display name, the two encodings and the file type, written
// at OK into the first free slot. The new slot does not become current; the
// caller rebuilds the DICT popup and redraws the menu bar afterwards.
#pragma once

#include "platform/user/window_types.h"
#include "settings/settings_record.h"

class AddDictionaryDialog {
public:
    AddDictionaryDialog() = default;

    // Runs template 1012 modally with `path` (at most 256 units with its
    // NUL) in the path box; always 1.
    int run(HWND owner_window, HINSTANCE instance, const WCHAR* path);
    void init_controls(HWND dialog);
    void read_controls(HWND dialog);

    HWND owner = nullptr;
    WCHAR file_path[SLOT_PATH_UNITS] = {};
    DictionarySlot slot{};
};

inline constexpr char16_t NO_FREE_SLOT_TEXT[] = u"There is no space. Please delete first.";
