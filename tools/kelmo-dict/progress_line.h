// One updating line on standard error while a long command runs: entries so
// far and the share of the input done. Only on a terminal, and not at all
// with --quiet, so scripts and logs never see it.
#pragma once

#include <cstdint>
#include <string>

class ProgressLine {
public:
    // `verb` names the work: "dumped", "built", ...
    ProgressLine(std::string verb, bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(std::uint64_t entries, std::uint64_t done, std::uint64_t total);
    // Clears the line, so messages that follow start on a clean one.
    void finish();

private:
    std::string verb_;
    bool shown_;
    bool drawn_ = false;
    int last_percent_ = -1;
    std::uint64_t last_entries_ = 0;
};
