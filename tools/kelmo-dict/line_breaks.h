// Texts as the tools outside hand them on: every line break one LF.
#pragma once

#include <string>
#include <string_view>

// CR LF and a lone CR both become one LF.
std::u16string lf_line_breaks(std::u16string_view text);
