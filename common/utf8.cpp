/*
 * Validates and encodes UTF-8. Utf8LeadLen classifies a lead byte and narrows the range of its
 * second byte. Utf8SeqLen uses that to measure one well-formed sequence at a position. ToValidUtf8
 * walks a string with Utf8SeqLen, copying valid sequences and replacing each bad byte with U+FFFD.
 * AppendUtf8 encodes a single code point.
 */
#include "common/utf8.h"

namespace velvane {

std::size_t Utf8LeadLen(unsigned char b0, unsigned char& lo, unsigned char& hi) {
  // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values past
  // U+10FFFF (F4).
  lo = 0x80;
  hi = 0xBF;
  // Leads C0 and C1 could only start overlong two-byte forms, so they, like continuation bytes
  // 80..BF and F5..FF, return 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
    return 4;
  }
  return 0;
}

std::size_t Utf8SeqLen(std::string_view s, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = at(pos);
  if (b0 < 0x80) return 1;
  unsigned char lo, hi;
  const std::size_t len = Utf8LeadLen(b0, lo, hi);
  // pos < s.size() keeps the subtraction from wrapping; a sequence cut short by the end of s
  // counts as invalid.
  if (len == 0 || s.size() - pos < len) return 0;
  const unsigned char b1 = at(pos + 1);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    const unsigned char b = at(pos + i);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    out.append(kReplacementChar);
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SeqLen(s, i);
    if (n == 0) {
      out.append(kReplacementChar);
      // Only the bad byte is consumed: E2 82 41 gives U+FFFD for E2 (its third byte is not a
      // continuation), U+FFFD for 82, then "A".
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace velvane
