// How dictionary slots are taken and given back: the rules that the window
// program's Add and Delete commands and kelmo-dict's register and unregister
// share, so that both change Setting.dat the same way.
//
// Guarantees: every function works on the record of the Settings object it
// is given and never saves; the caller saves. Slot indexes are 0 to 4;
// `current_slot` is only ever written with a value from 0 to 4.
#pragma once

#include "settings/settings.h"

// The lowest free slot, or -1 when all five are used.
int first_free_slot(const Settings& settings);

// Frees slot `index` (its path's first unit becomes NUL, nothing else
// changes). When it was the current slot, the lowest used slot becomes
// current; when none is used, the freed slot stays current.
void free_slot(Settings& settings, int index);

// A slot image as the Add dialog's OK reads it back: the name cut to 49
// units and the path to 255, each NUL-terminated and zero after the NUL.
DictionarySlot make_slot(const WCHAR* name, const WCHAR* path, int index_encoding, int term_encoding, int type);
