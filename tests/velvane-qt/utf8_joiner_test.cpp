/*
 * Tests utf8Joiner through Feed, which pushes each chunk and appends the output of Finish. The
 * bytes of a valid character split across chunks must come out joined. An unfinished sequence at
 * the end becomes one U+FFFD. Bytes that can start no valid character are replaced at once.
 */
#include "velvane-qt/utf8_joiner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velvane {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

std::string Feed(const std::vector<std::string>& chunks) {
  utf8Joiner joiner;
  std::string out;
  // Finish flushes what Push held back, so a leftover sequence shows up only at the end.
  for (const auto& c : chunks) out += joiner.Push(c);
  return out + joiner.Finish();
}

TEST(Utf8Joiner, JoinsCharactersCutByChunkBoundaries) {
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    std::string text;
  } cases[] = {
      {"ascii", {"ab", "c\n"}, "abc\n"},
      {"two-byte cut", {"a\xC3", "\xA9z"}, "a\xC3\xA9z"},
      {"three-byte cut after one", {"\xE2", "\x82\xAC"}, "\xE2\x82\xAC"},
      {"three-byte cut after two", {"\xE2\x82", "\xAC"}, "\xE2\x82\xAC"},
      {"four-byte over three chunks", {"\xF0\x9F", "\x98", "\x80!"}, "\xF0\x9F\x98\x80!"},
      {"empty chunk between halves", {"\xC3", "", "\xA9"}, "\xC3\xA9"},
      {"leftover at the end is one replacement", {"ok\xE2\x82"}, "ok" + kFFFD},
      {"cut sequence not continued", {"\xC3", "z"}, kFFFD + "z"},
      {"invalid bytes stay invalid",
       {"\xFF"
        "a\x80"},
       kFFFD + "a" + kFFFD},
      // Not the start of any valid character: replaced at once, not held back.
      {"overlong lead", {"\xE0\x80"}, kFFFD + kFFFD},
      {"surrogate lead", {"\xED\xA0", "\x80"}, kFFFD + kFFFD + kFFFD},
      {"past U+10FFFF", {"\xF4\x90"}, kFFFD + kFFFD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Feed(c.chunks), c.text);
  }
}

TEST(Utf8Joiner, EveryCutOfMixedTextDecodesTheSame) {
  const std::string text = "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87.";
  // The 23-byte text has 24 cut points, so these loops try 24·25/2 = 300 three-chunk splits, empty
  // chunks included; each must give the text back unchanged.
  for (size_t a = 0; a <= text.size(); ++a) {
    for (size_t b = a; b <= text.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      ASSERT_EQ(Feed({text.substr(0, a), text.substr(a, b - a), text.substr(b)}), text);
    }
  }
}

}  // namespace
}  // namespace velvane
