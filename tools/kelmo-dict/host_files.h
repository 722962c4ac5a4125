// Host files in and out, for the tool's inputs and outputs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the whole file; on failure reports "kelmo-dict: PATH: reason".
bool read_host_file(const std::string& path, std::string& content);
// Opens the file for reading; on failure reports why and returns -1.
int open_host_file(const std::string& path);

// Whether OUTPUT may be written: a new name or a writable regular file (a
// link leading to one), and none of the inputs. Otherwise reports why, in
// one line naming OUTPUT.
bool check_output_file(const std::string& output, const std::vector<std::string>& inputs);
// Writes OUTPUT whole through a sibling file and a rename, so a failure
// keeps the old file; on failure reports why.
bool write_output_file(const std::string& output, const std::string& bytes);

// Writes all bytes to standard output and flushes it.
bool write_standard_output(std::string_view bytes);
// Flushes standard output. A write that failed, now or before, is reported
// once, as "kelmo-dict: standard output: reason".
bool standard_output_ok();
