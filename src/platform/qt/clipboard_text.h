// Inside the Qt backend: the desktop clipboard's text in the program's view.
#pragma once

#include <string>

namespace platform_qt {

bool clipboard_has_text();
std::u16string clipboard_text();  // CR LF line breaks
void set_clipboard_text(const std::u16string& text);

}  // namespace platform_qt
