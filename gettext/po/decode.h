#pragma once
#include <string>
#include <string_view>

#include "gettext/budget.h"
#include "gettext/po/line_reader.h"
#include "gettext/po/patterns.h"

namespace lexivor::po {

// The bytes between the first and the last double quote of each line of text (empty for a line
// with fewer than two), unescaped: "\\" gives "\", "\n" a line feed, "\t" a tab; a backslash
// before any other character is dropped and the character kept ("\"" gives a quote, "\r" gives
// "r"); a backslash at the very end is dropped. The lines' results are joined with nothing between.
std::string decodePoString(std::string_view text);

// Reads a string into out: the line at the cursor decoded, then every following line that matches
// the continuation pattern decoded and appended; steps back over the first line that does not
// match. Each line's bytes are charged before it is decoded, as the decoded text is never longer.
Status readString(lineReader& r, Pattern continuation, std::string& out, Budget& budget);

}  // namespace lexivor::po
