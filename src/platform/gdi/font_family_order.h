// Implemented in gdi/font_family_order.cpp.
// The order in which EnumFontFamiliesW offers the desktop's families. A
// program that keeps the first few (the Font dialog keeps 20) should find
// what the handheld's short list gave it: first the handheld's own faces
// that the font matching stands in for ("Tahoma"), then the families that
// cover Japanese, then the rest; each group in alphabetical order, ignoring
// case, every name once.
#pragma once

#include <string>
#include <vector>

struct DesktopFamily {
    std::u16string name;
    bool covers_japanese = false;
};

// The handheld's faces that the platform offers whether or not the desktop
// has them; CreateFontIndirectW maps a missing one to the desktop's sans face.
extern const char16_t* const HANDHELD_FACES[1];

std::vector<std::u16string> font_enumeration_order(const std::vector<DesktopFamily>& desktop);
