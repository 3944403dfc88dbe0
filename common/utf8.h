#pragma once
// UTF-8 validation by sequence, as a standard decoder does it: a byte that does not begin a valid
// sequence stands alone and becomes one U+FFFD; the bytes after it are looked at afresh.
#include <cstddef>
#include <string>
#include <string_view>

namespace velvane {

// U+FFFD REPLACEMENT CHARACTER in UTF-8.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// The length (2 to 4) of the sequence that lead byte b0 starts, with the allowed range [lo, hi] of
// its second byte (which rules out overlong forms, surrogates and values past U+10FFFF; later
// bytes are any of 80..BF); 0 when b0 is ASCII or begins no sequence.
std::size_t Utf8LeadLen(unsigned char b0, unsigned char& lo, unsigned char& hi);

// The length (1 to 4) of the valid UTF-8 sequence that starts at s[pos], or 0 when s[pos] begins
// none (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, or a
// sequence cut short by the end of s). pos must be below s.size().
std::size_t Utf8SeqLen(std::string_view s, std::size_t pos);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// s with every byte that begins no valid sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view s);

}  // namespace velvane
