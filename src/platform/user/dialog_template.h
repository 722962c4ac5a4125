// Implemented in user/dialog_template.cpp.
// Dialog templates in the handheld's 16-bit resource layout (RT_DIALOG), read
// into the structured form DialogBoxIndirectParamW takes.
//
// The layout, little-endian: style, extended style (DWORD each), item count
// (WORD), x, y, cx, cy (short each), menu, class and title (each 0x0000 for
// none, 0xFFFF and an ordinal, or a NUL-terminated UTF-16 string), and with
// DS_SETFONT the point size (WORD) and the face name. Then the items, each
// starting on a 4-byte boundary: style, extended style, x, y, cx, cy, id
// (WORD), class (0xFFFF and an atom: 0x80 button, 0x81 edit, 0x82 static,
// 0x85 combo box; or a string), title (string, or 0xFFFF and a resource
// ordinal), and a WORD count of creation bytes that follow.
//
// Guarantee: every field is checked against the bytes given before it is
// read; a template that runs short, names an unknown class atom or has an
// unterminated string is refused whole.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/user/dialog_api.h"

struct DialogTemplateCopy {
    DialogTemplateCopy() = default;
    // The layout points into the copy's own storage.
    DialogTemplateCopy(const DialogTemplateCopy&) = delete;
    DialogTemplateCopy& operator=(const DialogTemplateCopy&) = delete;

    DLGTEMPLATEW layout{};
    std::vector<DLGITEMTEMPLATEW> items;
    std::deque<std::u16string> strings;  // what the pointers above point into
};

bool read_dialog_template(const void* data, std::size_t size, DialogTemplateCopy& copy);

// Class atoms of the built-in controls.
inline constexpr WORD DIALOG_ATOM_BUTTON = 0x0080;
inline constexpr WORD DIALOG_ATOM_EDIT = 0x0081;
inline constexpr WORD DIALOG_ATOM_STATIC = 0x0082;
inline constexpr WORD DIALOG_ATOM_COMBOBOX = 0x0085;
