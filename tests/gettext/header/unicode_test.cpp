#include <gtest/gtest.h>

#include <string>

#include "gettext/unicode.h"

namespace lexivor {
namespace {

TEST(Unicode, SimpleUpper) {
  struct Case {
    char32_t in, want;
  } cases[] = {
      {U'a', U'A'},         {U'z', U'Z'},   {U'A', U'A'},
      {U'1', U'1'},         {0xB5, 0x39C},                 // micro sign to capital mu
      {0xE9, 0xC9},         {0xFF, 0x178},  {0xDF, 0xDF},  // sharp s has no simple mapping
      {0x101, 0x100},       {0x100, 0x100}, {0x131, U'I'},
      {0x17F, U'S'},        {0x1C5, 0x1C4}, {0x1C6, 0x1C4},  // title and lower case of DŽ
      {0x3C2, 0x3A3},       {0x3C9, 0x3A9}, {0x3AC, 0x386},  // Greek
      {0x44F, 0x42F},       {0x450, 0x400}, {0x461, 0x460},  // Cyrillic
      {0x1FB3, 0x1FBC},    // alpha with ypogegrammeni: simple, not full mapping
      {0x10D0, 0x1C90},    // Georgian Mkhedruli
      {0x24D0, 0x24B6},    // circled letters
      {0xFF41, 0xFF21},    // fullwidth a
      {0x10428, 0x10400},  // Deseret
      {0x1E922, 0x1E900},  // Adlam
      {0x212A, 0x212A},    // Kelvin sign is upper case already
      {0x10FFFF, 0x10FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(SimpleUpper(c.in)), static_cast<std::uint32_t>(c.want))
        << std::hex << static_cast<std::uint32_t>(c.in);
  }
  EXPECT_EQ(ToUpperSimple("stra\u00dfe \u0444\xff\u017f"),
            "STRA\u00dfE \u0424\xff"
            "S");
}

TEST(Unicode, TrimSpace) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\u1680\u2000\u200a x y \u202f\u205f\u3000", "x y"},
      {"\u200b x", "\u200b x"},            // zero width space is not White_Space
      {"\xc2 x \xc2", "\xc2 x \xc2"},      // a lead byte without its continuation is no space
      {"x\xe2\x80", "x\xe2\x80"},          // cut U+2028 at the end
      {"\xe0\x80\xa0x", "\xe0\x80\xa0x"},  // overlong space is not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace lexivor
