// Text from a dictionary file or Setting.dat put into HTML as text only:
// no entry and no face name can add markup, buttons or attributes.
#pragma once

#include <cstddef>

#include "platform/base/windows_types.h"

// The longest form one unit can take ("&quot;").
inline constexpr std::size_t HTML_ESCAPE_GROWTH = 6;

// Copies `text` with <, >, &, " and ' written as character references.
// Never cuts a reference in two: what does not fit whole is left out. The
// result is NUL-terminated when capacity > 0; returns the units written.
std::size_t html_escape(WCHAR* dst, std::size_t capacity, const WCHAR* text);
