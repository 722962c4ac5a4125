// Writing an output file whole or not at all, and only where a file belongs.
//
// Guarantees: a reader of the output sees the old file or the whole new one;
// a failure leaves the old file as it was and nothing new behind; only a new
// name or a regular file the caller may write is ever replaced, so a device
// node, a FIFO, a folder or a read-only file stays what it is; a symbolic
// link stays a link and its target is the file replaced.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/file_replace.h"

// The file an output at `path` replaces: path itself, or the end of the
// chain of symbolic links at path. False with a one-line error naming the
// path when that is not a new name in an existing folder or a regular file
// the process may write (refused as cp refuses to write over it).
bool resolve_output_file(const std::string& path, std::string& target, std::string& error);

// True when both paths name one existing file (after symbolic links).
bool is_same_file(const std::string& a, const std::string& b);

// A replacement of the file that a path resolves to, written in pieces: a new
// file in that file's folder, taking the permission bits of the file it
// replaces, flushed to disk and renamed over it by commit(). Until then the
// old file is untouched; a failed write, a failed commit or destruction
// without commit removes the new file. Each call returns false once anything
// failed, and error() says why (naming the path).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return replacement_.fd >= 0 && error_.empty(); }
    bool write(std::string_view bytes);
    bool commit();
    const std::string& error() const { return error_; }

private:
    bool stop(const char* what, int code);
    void discard();

    std::string path_;             // as the caller named it, for messages
    std::string target_;           // the file replaced (links followed)
    FileReplacement replacement_;  // the new file beside it
    std::string error_;
};

// The whole replacement in one piece, through AtomicFileWriter.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);
