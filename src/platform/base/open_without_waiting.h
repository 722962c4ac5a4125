// Opening host files without waiting.
//
// open() of a FIFO waits for its other end, and some devices wait for a
// line or a medium; a process stuck there is beyond the reach of its signal
// handlers (the window program's SIGTERM handler among them). Every file the
// programs open as a file is therefore opened with O_NONBLOCK, which a
// regular file ignores, and the flag is taken back at once, so later reads
// and writes behave as usual. The caller then refuses what is not a regular
// file; only a stream reader (a word list read once) may take a FIFO, and it
// opens it the ordinary way.
#pragma once

#include <sys/types.h>

// open(path, flags | O_NONBLOCK | O_NOCTTY, mode), retried on EINTR, with
// O_NONBLOCK cleared on the descriptor; -1 with errno on failure.
int open_without_waiting(const char* path, int flags, mode_t mode = 0);
