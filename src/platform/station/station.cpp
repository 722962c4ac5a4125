/*
 * Turns the public station calls into calls on Impl, which holds the listening socket and the
 * registry of windows. A station comes into being through start, which hands out an object only
 * once the folder is accepted and Impl is listening. Publishing and retitling change the registry
 * first and then call registry_changed; the other calls pass straight through, some after adapting
 * their arguments.
 */
#include "platform/station/station.h"

#include "platform/station/station_impl.h"

using namespace station_impl;

namespace {

// Null becomes nullopt, which matches any text, while an empty string stays a text to be matched.
// The view borrows the caller's buffer.
std::optional<std::u16string_view> text_or_any(const WCHAR* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::u16string_view(text);
}

}  // namespace

// The public face: texts are taken as NUL-terminated UTF-16.

std::unique_ptr<Station> Station::start(StationHandler& handler, const std::string& folder)
{
    if (!prepare_station_folder(folder))
        return nullptr;
    auto impl = std::make_unique<Impl>(handler, folder);
    if (!impl->listen())
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Station>(new Station(std::move(impl)));
}

Station::Station(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Station::~Station() = default;

int Station::event_fd() const
{
    return impl_->event_fd();
}

void Station::process_incoming()
{
    impl_->process_incoming();
}

void Station::publish(HWND window, const WCHAR* class_name, const WCHAR* title, HWND first_child)
{
    if (!is_plain_handle(window))
        return;
    // Here null means an empty text, not "any" as in find_window.
    impl_->registry().publish(window, class_name ? class_name : u"", title ? title : u"", first_child);
    impl_->registry_changed();
}

void Station::set_title(HWND window, const WCHAR* title)
{
    impl_->registry().set_title(window, title ? title : u"");
    impl_->registry_changed();
}

void Station::withdraw(HWND window)
{
    impl_->withdraw(window);
}

HWND Station::find_window(const WCHAR* class_name, const WCHAR* title)
{
    return impl_->find_window(text_or_any(class_name), text_or_any(title));
}

std::optional<LRESULT> Station::send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int timeout_ms)
{
    return impl_->send_message(window, message, wparam, lparam, timeout_ms);
}

bool Station::post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return impl_->post_message(window, message, wparam, lparam);
}

HWND Station::first_child(HWND window)
{
    return impl_->first_child(window);
}

bool Station::set_foreground(HWND window, bool bring_owned)
{
    // The flag bit is stripped first, so the handle passed on is the plain one.
    return impl_->set_foreground(window_handle_without_flag(window), bring_owned);
}

void Station::note_foreground(HWND window)
{
    impl_->note_foreground(window);
}

HWND Station::get_foreground()
{
    return impl_->get_foreground();
}
