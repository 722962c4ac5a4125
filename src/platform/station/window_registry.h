// This process's published top-level windows, the table a station answers from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/windows_types.h"

struct PublishedWindow {
    HWND window = nullptr;
    std::u16string class_name;
    std::u16string title;
    HWND first_child = nullptr;
};

class WindowRegistry {
public:
    // Publishing a handle again replaces its entry and makes it the latest.
    void publish(HWND window, std::u16string_view class_name, std::u16string_view title, HWND first_child);
    // Ignores a handle that is not published.
    void set_title(HWND window, std::u16string_view title);
    void withdraw(HWND window);

    const PublishedWindow* find(HWND window) const;
    const std::vector<PublishedWindow>& windows() const { return windows_; }
    // The latest published window matching both; nullopt matches anything.
    HWND match(std::optional<std::u16string_view> class_name, std::optional<std::u16string_view> title) const;

private:
    PublishedWindow* entry_of(HWND window);

    std::vector<PublishedWindow> windows_;  // oldest first
};
