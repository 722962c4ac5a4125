// The small files stations share in their folder (the foreground record, each
// process's window record). Anyone of the user can put anything under these
// names, so reading never blocks on it and never follows it, and writing
// replaces the file whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The bytes of the regular file at `path`, at most `limit` + 1 of them, so a
// caller can tell a longer file; nullopt when there is none. Anything else
// under that name (a FIFO, a device, a link, a directory) is refused without
// waiting on it and removed, so that the next write takes its place.
std::optional<std::string> read_station_file(const std::string& path, std::size_t limit);

// Replaces `path` with `bytes`: written first under `aside` (a name of this
// process beside it, cleared of whatever sat there), then renamed, so readers
// see the old file or the new one, never a mix.
bool replace_station_file(const std::string& path, const std::string& aside, const std::string& bytes);
