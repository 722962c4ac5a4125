// Implemented in user/crlf_text.cpp.
// The program sees multi-line text with CR LF line breaks; a text widget
// keeps one separator unit per break. These helpers convert text and map
// selection indices (UTF-16 code units) between the two views.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// CR LF, a lone CR and a lone LF each become one `separator`.
std::u16string to_single_breaks(std::u16string_view text, char16_t separator);
// Each `separator` becomes CR LF.
std::u16string to_crlf_breaks(std::u16string_view text, char16_t separator);
// Index in the single-break text of a CR LF index; an index between CR and
// LF counts as after the break.
std::size_t single_index_of(std::u16string_view single, char16_t separator, std::size_t crlf_index);
std::size_t crlf_index_of(std::u16string_view single, char16_t separator, std::size_t single_index);
