#include "search/edit_distance.h"

#include <algorithm>

BoundedDistance::BoundedDistance(std::u16string_view pattern, int bound)
    : pattern_(pattern), bound_(bound < 0 ? 0 : bound), before_last_(pattern.size() + 1), last_(pattern.size() + 1),
      row_(pattern.size() + 1)
{
    for (char16_t unit : pattern_)
        ++pattern_counts_[unit % BUCKETS];
}

int BoundedDistance::count_bound(std::u16string_view text) const
{
    std::array<int, BUCKETS> counts = pattern_counts_;
    for (char16_t unit : text)
        --counts[unit % BUCKETS];
    // Units of the pattern the text lacks, bucket by bucket (sharing a
    // bucket only hides some), and those the text has over.
    int lacking = 0;
    for (int count : counts)
        lacking += count > 0 ? count : 0;
    const int over = lacking - static_cast<int>(pattern_.size()) + static_cast<int>(text.size());
    return std::max(lacking, over);
}

int BoundedDistance::distance(std::u16string_view text)
{
    const std::size_t m = pattern_.size();
    const std::size_t n = text.size();
    // Every unit of difference in length costs one edit.
    if ((n > m ? n - m : m - n) > static_cast<std::size_t>(bound_) || count_bound(text) > bound_)
        return BEYOND;
    for (std::size_t j = 0; j <= m; ++j)
        last_[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        row_[0] = static_cast<int>(i);
        int smallest = row_[0];
        const char16_t unit = text[i - 1];
        for (std::size_t j = 1; j <= m; ++j) {
            int best = std::min(last_[j] + 1, row_[j - 1] + 1);
            best = std::min(best, last_[j - 1] + (pattern_[j - 1] == unit ? 0 : 1));
            if (i > 1 && j > 1 && unit == pattern_[j - 2] && text[i - 2] == pattern_[j - 1])
                best = std::min(best, before_last_[j - 2] + 1);
            row_[j] = best;
            smallest = std::min(smallest, best);
        }
        // A row past the bound everywhere only grows from here.
        if (smallest > bound_)
            return BEYOND;
        std::swap(before_last_, last_);
        std::swap(last_, row_);
    }
    return last_[m] <= bound_ ? last_[m] : BEYOND;
}
