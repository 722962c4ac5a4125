// JSON string literals from UTF-16 text. Exact: a valid surrogate pair
// becomes its UTF-8 character, a lone surrogate stays as a \u escape, so the
// units can be rebuilt from the JSON.
#pragma once

#include <string>
#include <string_view>

void append_json_string(std::string& out, std::u16string_view text);
