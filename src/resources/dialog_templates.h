// The four dialog templates: Font 1010, Add dictionary 1012, Option 1019 and
// About 1008, in dialog units with the "SYSTEM" 9-point font.
#pragma once

#include "platform/user/dialog_api.h"

extern const DLGTEMPLATEW font_dialog_template;
extern const DLGTEMPLATEW add_dictionary_dialog_template;
extern const DLGTEMPLATEW option_dialog_template;
extern const DLGTEMPLATEW about_dialog_template;
