// Replacing a file whole, never rewriting it in place: the bytes go to a new
// file beside it, which is flushed and then renamed over it, so a reader, or
// the next start after a crash or a full disk, finds the old file or the
// whole new one.
//
// What stays the caller's own: the new file's name and how it is created
// (its mode, O_EXCL, a share lock), whether the replacement must survive a
// power cut, and one step of its own just before the rename.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class ReplaceStep { none, write, flush, close, prepare, rename, flush_folder };

struct FileReplacement {
    int fd = -1;       // the new file, open for writing
    std::string path;  // its name, in the target's folder
    // Flush the new file before the rename and the folder after it.
    bool durable = true;
    // The caller goes on holding fd, which names the target afterwards;
    // otherwise fd is closed before the rename and a failed close fails it.
    bool keep_open = false;
    // Runs once the bytes are written; false fails the replacement.
    std::function<bool()> before_rename;
};

struct ReplaceResult {
    ReplaceStep failed = ReplaceStep::none;
    int error = 0;  // errno of the failed step; 0 when before_rename refused
    // Only the folder's flush comes after the rename: the new file is then
    // in place, though not known to survive a power cut.
    bool in_place() const { return failed == ReplaceStep::none || failed == ReplaceStep::flush_folder; }
};

// The folder that holds the host path `path`: "." for a bare name.
std::string folder_of(const std::string& path);

// Flushes the folder that holds `path`: a rename lives in the folder's
// entries, so flushing the file alone does not make it durable. Returns 0 or
// the errno.
int flush_folder_of(const std::string& path);

// The same in pieces, for a file written as it is made: each piece appended
// with write_to_replacement (0 or the errno; the new file stays for the caller
// to complete or remove), then complete_replacement for the steps after the
// last write, which removes the new file if one of them fails before the
// rename.
int write_to_replacement(const FileReplacement& replacement, std::string_view bytes);
ReplaceResult complete_replacement(const std::string& target, FileReplacement& replacement);

// Writes `bytes` to the new file and renames it over the host path `target`.
// A failure before the rename removes the new file (closing fd unless
// keep_open) and leaves the target as it was.
ReplaceResult replace_file_whole(const std::string& target, FileReplacement& replacement, std::string_view bytes);
