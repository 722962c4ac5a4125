// Test processes join a station of their own: windows, the foreground and
// cross-process messages of parallel test runs (or of a kelmo the user has
// open) stay apart.
#pragma once

#include <string>

// Points XDG_RUNTIME_DIR at a fresh private folder; returns it ("" on failure).
std::string use_private_station();
// Removes the folder again.
void remove_private_station(const std::string& folder);
