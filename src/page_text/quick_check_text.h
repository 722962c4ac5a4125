// The quick check's text: the entry cut out of a result page and the HTML
// body of its bubble. Pure: reads its NUL-terminated inputs, writes only
// within the capacities it is given.
#pragma once

#include <cstddef>

#include "platform/base/windows_types.h"

// Units of the word taken from the clipboard, NUL included: longer text is
// cut to its first 256 units, which is all that the entry locating reads.
inline constexpr int QUICK_WORD_UNITS = 257;
// Units of the located entry shown in the bubble, NUL included.
inline constexpr int QUICK_ENTRY_UNITS = 512;
// Room for the template with the face name and the entry both escaped at
// their longest (six units for every unit of text) and any size number.
inline constexpr int QUICK_HTML_UNITS = 4096;

// Copies at most capacity - 1 of `count` units and a NUL, one less where the
// cut would split a surrogate pair; returns the units copied.
std::size_t copy_cut(WCHAR* dst, std::size_t capacity, const WCHAR* src, std::size_t count);
// The entry of `word` in the page (cut to QUICK_ENTRY_UNITS - 1 units), or
// "no word" when no line begins with it. `entry` holds QUICK_ENTRY_UNITS.
void quick_check_entry(WCHAR* entry, const WCHAR* page, const WCHAR* word);
// The bubble's body: face, size and entry in the template, the face name and
// the entry written as text, so that neither adds markup.
void format_quick_check_html(WCHAR* html, std::size_t capacity, const WCHAR* face_name, int size, const WCHAR* entry);
