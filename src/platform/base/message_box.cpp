/*
 * Sends each message through one process-wide function pointer, which starts as the standard-error
 * presenter and is never null.
 */
#include "platform/base/message_box.h"

#include <cstdio>
#include <string>

#include "platform/base/wide_string.h"

namespace {

MessageBoxPresenter& current_presenter()
{
    static MessageBoxPresenter presenter = present_message_box_on_stderr;
    return presenter;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // Null strings become empty ones here, so presenters reached this way need no null check;
    // present_message_box_on_stderr itself makes none.
    return current_presenter()(owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"", type);
}

MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter)
{
    MessageBoxPresenter previous = current_presenter();
    current_presenter() = presenter != nullptr ? presenter : present_message_box_on_stderr;
    return previous;
}

int present_message_box_on_stderr(HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    std::string line = utf16_to_utf8(caption) + ": " + utf16_to_utf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
    return IDOK;
}
