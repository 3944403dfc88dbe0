#pragma once
// The few Unicode facts the catalogue library needs, over UTF-8 text. Bytes that are not valid
// UTF-8 are taken one at a time and are neither white space nor case-mapped.
#include <cstddef>
#include <string>
#include <string_view>

namespace lexivor {

// Characters with the White_Space property.
bool IsWhiteSpace(char32_t c);

// `s` without the White_Space characters at both ends.
std::string_view TrimSpace(std::string_view s);

// True when `s` holds nothing but White_Space characters (or nothing).
inline bool IsBlank(std::string_view s) { return TrimSpace(s).empty(); }

// Unicode's simple (one-to-one) uppercase mapping; characters without one map to themselves.
char32_t SimpleUpper(char32_t c);

// `s` with every character replaced by its simple uppercase mapping; invalid bytes are kept.
std::string ToUpperSimple(std::string_view s);

// Decodes one UTF-8 character at the start of `s` (not empty). Gives the character and its length
// in bytes; an invalid or truncated sequence gives U+FFFD with length 1, so that callers can tell
// it from a real U+FFFD (length 3).
struct Decoded {
  char32_t rune;
  std::size_t size;
};
Decoded DecodeRune(std::string_view s);

// Decodes the last UTF-8 character of `s` (not empty), with the same rules as DecodeRune.
Decoded DecodeLastRune(std::string_view s);

}  // namespace lexivor
