// Texts as the tools outside hand them on: every line break one LF.
#pragma once

#include <string>
#include <string_view>

// CR LF and a lone CR both become one LF.
std::u16string lf_line_breaks(std::u16string_view text);

// An entry as a program wants its text: LF line breaks, and not the CR that
// closes its last line on the page.
std::u16string entry_text(std::u16string_view entry);
