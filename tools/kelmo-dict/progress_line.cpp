/*
 * Keeps one line on standard error up to date during long work, and draws nothing when quiet or
 * when standard error is not a terminal.
 */
#include "kelmo-dict/progress_line.h"

#include <unistd.h>

#include <cstdio>

ProgressLine::ProgressLine(std::string verb, bool quiet)
    : verb_(std::move(verb)), shown_(!quiet && ::isatty(STDERR_FILENO) == 1)
{
}

ProgressLine::~ProgressLine()
{
    finish();
}

void ProgressLine::update(std::uint64_t entries, std::uint64_t done, std::uint64_t total)
{
    if (!shown_)
        return;
    // No work at all counts as finished, which also avoids dividing by zero.
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    // Redraw on a new percent, or every 10,000 entries: a terminal is slow.
    if (percent == last_percent_ && entries - last_entries_ < 10000)
        return;
    last_percent_ = percent;
    last_entries_ = entries;
    // The closing escape erases what a longer earlier line left behind.
    std::fprintf(stderr, "\rkelmo-dict: %llu entries %s, %d%%\x1b[K", static_cast<unsigned long long>(entries),
                 verb_.c_str(), percent);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::finish()
{
    // Makes a second call harmless, such as the destructor's after an explicit finish.
    if (!drawn_)
        return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    drawn_ = false;
}
