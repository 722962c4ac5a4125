// Host files in and out, for the tool's inputs and outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/atomic_file.h"

// Reads the whole file; on failure reports "kelmo-dict: PATH: reason".
bool read_host_file(const std::string& path, std::string& content);
// Opens the file for reading; on failure reports why and returns -1.
int open_host_file(const std::string& path);
// Reads `length` bytes at `offset` (pread, again after a signal or a short
// read) unless the file ends first; the bytes read, or -1 with errno.
long long read_at(int fd, std::uint64_t offset, char* out, std::size_t length);

// Whether OUTPUT may be written: a new name or a writable regular file (a
// link leading to one), and none of the inputs. Otherwise reports why, in
// one line naming OUTPUT.
bool check_output_file(const std::string& output, const std::vector<std::string>& inputs);
// OUTPUT written in pieces through a sibling file, opened at the first piece
// (so a command that fails before it leaves no trace) and renamed over
// OUTPUT by commit(); without commit, or on any failure, the old file stays.
// The first failure is reported once; every call after it returns false.
class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    bool write(std::string_view bytes);
    bool commit();
    // A write or the commit failed (and was reported).
    bool failed() const { return reported_; }

private:
    bool opened();

    std::string path_;
    std::optional<AtomicFileWriter> file_;
    bool reported_ = false;
};

// Writes OUTPUT whole through an OutputFile.
bool write_output_file(const std::string& output, std::string_view bytes);

// Writes all bytes to standard output and flushes it.
bool write_standard_output(std::string_view bytes);
// Flushes standard output. A write that failed, now or before, is reported
// once, as "kelmo-dict: standard output: reason".
bool standard_output_ok();
// For a command whose change is saved before it says so (register): from
// now on standard output is only a receipt, and a failed write of it is
// reported but does not fail the command, so a script that retries on
// failure does not make the change twice.
void standard_output_is_only_a_receipt();
// Whether the command's exit status stands: standard output arrived whole,
// or was only a receipt (see above).
bool command_status_stands();
