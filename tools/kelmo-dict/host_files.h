// Whole host files in and out, for the tool's inputs and outputs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Reads the whole file; on failure reports "kelmo-dict: PATH: reason".
bool read_host_file(const std::string& path, std::string& content);
// Writes all bytes to an open stream; on failure reports it, naming `name`.
bool write_all(std::FILE* out, std::string_view bytes, const std::string& name);
