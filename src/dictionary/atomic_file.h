// Writing an output file whole or not at all, and only where a file belongs.
//
// Guarantees: a reader of the output sees the old file or the whole new one;
// a failure leaves the old file as it was and nothing new behind; only a new
// name or a regular file the caller may write is ever replaced, so a device
// node, a FIFO, a folder or a read-only file stays what it is; a symbolic
// link stays a link and its target is the file replaced.
#pragma once

#include <string>

// The file an output at `path` replaces: path itself, or the end of the
// chain of symbolic links at path. False with a one-line error naming the
// path when that is not a new name in an existing folder or a regular file
// the process may write (refused as cp refuses to write over it).
bool resolve_output_file(const std::string& path, std::string& target, std::string& error);

// True when both paths name one existing file (after symbolic links).
bool is_same_file(const std::string& a, const std::string& b);

// Replaces the file that path resolves to with bytes: written to a new file
// in that file's folder, flushed to disk and renamed over it, keeping the
// permission bits of the file it replaces. On failure error says why (naming
// the path).
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error);
