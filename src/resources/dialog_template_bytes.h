// Writes a dialog template in the 16-bit resource layout that
// read_dialog_template (platform/user/dialog_template.h) reads: what a
// resource compiler makes of the program's dialog scripts.
#pragma once

#include <vector>

#include "platform/user/dialog_api.h"

// Items name their class "BUTTON", "EDIT", "STATIC" or "COMBOBOX" (written as
// atoms); a text made with MAKEINTRESOURCEW is written as an ordinal.
std::vector<unsigned char> dialog_template_bytes(const DLGTEMPLATEW& layout);
