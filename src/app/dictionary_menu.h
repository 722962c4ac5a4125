// The DICT popup and the open Dictionary: rebuilding both from the
// registered slots, choosing a slot, and deleting the current one.
#pragma once

#include "platform/user/window_types.h"

struct MainFrame;

// The popup that the menu bar's DICT button drops down.
HMENU find_dictionary_popup(const MainFrame& frame);
// Lists the used slots behind the separator, checks the current one, and
// opens its Dictionary in place of the open one (or leaves none open).
void rebuild_dictionary_menu(MainFrame& frame);
// Commands 5001 to 5005: makes that used slot current and re-opens it.
void select_dictionary(MainFrame& frame, UINT command);
// Asks, frees the current slot, picks the lowest used slot as current.
void delete_dictionary(MainFrame& frame);
