#pragma once
#include <string>
#include <string_view>

namespace lexivor::po {

// The bytes between the first and the last double quote of each line of text (empty for a line
// with fewer than two), unescaped: "\\" gives "\", "\n" a line feed, "\t" a tab; a backslash
// before any other character is dropped and the character kept ("\"" gives a quote, "\r" gives
// "r"); a backslash at the very end is dropped. The lines' results are joined with nothing between.
std::string decodePoString(std::string_view text);

}  // namespace lexivor::po
