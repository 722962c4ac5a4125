// The program's compiled-in resources: the menu-bar layout 1001, menu 1001,
// the string table, icon group 1000, the bitmap "TRAY_BMP" and the dialog
// templates 1008, 1010, 1012 and 1019.
#pragma once

#include "platform/user/resource_api.h"

// Registers the table with the platform once and returns the program's
// instance; later calls return the same instance.
HINSTANCE register_program_resources();
