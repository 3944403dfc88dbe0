/*
 * Checks the UTF-8 helpers. Utf8SeqLen gives the length of the valid sequence at a position, or 0.
 * AppendUtf8 appends an encoding, with U+FFFD for surrogates and values above U+10FFFF.
 * ToValidUtf8 replaces invalid bytes.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace velvane {
namespace {

// The valid cases hit the lowest and highest value of each length. Zero is expected for overlong
// forms, surrogates, values past U+10FFFF, bytes that never start a sequence, and sequences cut
// short.
TEST(Utf8SeqLen, ValidSequencesAndEveryKindOfInvalidByte) {
  struct {
    std::string s;
    std::size_t pos;
    std::size_t want;
  } cases[] = {
      {"a", 0, 1},
      {std::string(1, '\0'), 0, 1},
      {"\x7f", 0, 1},
      {"\xc2\x80", 0, 2},
      {"\xdf\xbf", 0, 2},
      {"\xe0\xa0\x80", 0, 3},
      {"\xed\x9f\xbf", 0, 3},  // U+D7FF, just below the surrogates
      {"\xee\x80\x80", 0, 3},
      {"\xef\xbf\xbf", 0, 3},
      {"\xf0\x90\x80\x80", 0, 4},
      {"\xf4\x8f\xbf\xbf", 0, 4},  // U+10FFFF
      {"x\xc3\xa9", 1, 2},
      {"\x80", 0, 0},  // stray continuation byte
      {"\xbf", 0, 0},
      {"\xc0\x80", 0, 0},  // overlong
      {"\xc1\xbf", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},
      {"\xed\xa0\x80", 0, 0},  // surrogate
      {"\xed\xbf\xbf", 0, 0},
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xff", 0, 0},
      {"\xc3", 0, 0},  // cut by the end
      {"\xe2\x82", 0, 0},
      {"\xf0\x9f\x98", 0, 0},
      {"\xe2\x82x", 0, 0},  // cut by an ASCII byte
      {"\xe2\x28\xa1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.s));
    EXPECT_EQ(Utf8SeqLen(c.s, c.pos), c.want);
  }
}

// The leading "<" checks that output is appended, not overwritten.
TEST(AppendUtf8, EncodesAndReplacesWhatIsNoCharacter) {
  struct {
    char32_t cp;
    std::string want;
  } cases[] = {
      {0x41, "A"},
      {0x7f, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7ff, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0xffff, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10ffff, "\xf4\x8f\xbf\xbf"},
      {0xd800, "\xef\xbf\xbd"},
      {0xdfff, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    std::string out = "<";
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, "<" + c.want) << static_cast<unsigned>(c.cp);
  }
  // The cut "\xe2\x82" becomes two replacement characters, one per byte, before z resumes.
  // "\xc3\xa9" is kept and "\xff" becomes one replacement.
  EXPECT_EQ(ToValidUtf8("a\xe2\x82z\xc3\xa9\xff"),
            "a\xef\xbf\xbd\xef\xbf\xbdz\xc3\xa9\xef\xbf\xbd");
}

}  // namespace
}  // namespace velvane
