// The four dialog templates in the 16-bit resource layout: Font 1010, Add
// dictionary 1012, Option 1019 and About 1008, in dialog units with the
// "SYSTEM" 9-point font.
#pragma once

#include <vector>

const std::vector<unsigned char>& font_dialog_resource();
const std::vector<unsigned char>& add_dictionary_dialog_resource();
const std::vector<unsigned char>& option_dialog_resource();
const std::vector<unsigned char>& about_dialog_resource();
