/*
 * Keeps the published windows in one vector in order of publishing, so a search from the back
 * meets the latest first. Publishing withdraws the handle before appending it, which leaves at
 * most one entry per handle. There is no locking, and a pointer from find holds only until the
 * next publish or withdraw.
 */
#include "platform/station/window_registry.h"

#include <algorithm>
#include <utility>

void WindowRegistry::publish(HWND window, std::u16string_view class_name, std::u16string_view title, HWND first_child)
{
    // The text views must not point into the table's own strings, which this call may destroy or
    // move.
    withdraw(window);
    windows_.push_back(PublishedWindow{window, std::u16string(class_name), std::u16string(title), first_child});
}

void WindowRegistry::set_title(HWND window, std::u16string_view title)
{
    // Edited in place, so a new title does not change the window's rank in match.
    if (PublishedWindow* entry = entry_of(window))
        entry->title.assign(title);
}

void WindowRegistry::withdraw(HWND window)
{
    std::erase_if(windows_, [window](const PublishedWindow& entry) { return entry.window == window; });
}

PublishedWindow* WindowRegistry::entry_of(HWND window)
{
    return const_cast<PublishedWindow*>(std::as_const(*this).find(window));
}

const PublishedWindow* WindowRegistry::find(HWND window) const
{
    if (window == nullptr)
        return nullptr;
    for (const PublishedWindow& entry : windows_)
        if (entry.window == window)
            return &entry;
    return nullptr;
}

HWND WindowRegistry::match(std::optional<std::u16string_view> class_name,
                           std::optional<std::u16string_view> title) const
{
    for (auto entry = windows_.rbegin(); entry != windows_.rend(); ++entry) {
        if (class_name && entry->class_name != *class_name)
            continue;
        if (title && entry->title != *title)
            continue;
        return entry->window;
    }
    return nullptr;
}
