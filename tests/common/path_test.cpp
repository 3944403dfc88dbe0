/*
 * Tests the path helpers: lexical joining and cleaning, taking the directory part of a path,
 * looking up $HOME, and finding the running program's own path.
 */
#include "common/path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace velvane {
namespace {

// Empty elements vanish, and "." and repeated or trailing slashes are dropped. ".." removes the
// element before it, stops at the root of an absolute path, and is kept at the front of a relative
// one. A result with nothing left is ".", unless no element held anything, which gives "".
TEST(JoinPath, CleansLexically) {
  struct {
    std::initializer_list<std::string_view> elems;
    const char* want;
  } cases[] = {
      {{"/home/u", "config", "", "app.json"}, "/home/u/config/app.json"},
      {{"/home/u", "config", ""}, "/home/u/config"},  // empty controller name
      {{"/home/u/", "config/", "x/"}, "/home/u/config/x"},
      {{"/home//u", "config", "a//b", "app.json"}, "/home/u/config/a/b/app.json"},
      {{"/home/u", "config", ".", "app.json"}, "/home/u/config/app.json"},
      {{"/home/u", "config", "..", "app.json"}, "/home/u/app.json"},
      {{"/home/u", "config", "../../../..", "x"}, "/x"},
      {{"/", ".."}, "/"},
      {{"..", "a"}, "../a"},
      {{"../..", "a", "..", ".."}, "../../.."},
      {{"a", "..", ".."}, ".."},
      {{"a", ".."}, "."},
      {{"", ""}, ""},
      {{}, ""},
      {{"rel", "x/./y/"}, "rel/x/y"},
  };
  for (const auto& c : cases) {
    std::string desc;
    for (auto e : c.elems) desc += "[" + std::string(e) + "]";
    SCOPED_TRACE(desc);
    EXPECT_EQ(JoinPath(c.elems), c.want);
  }
}

TEST(DirName, TakesTheDirectoryPart) {
  EXPECT_EQ(DirName("/usr/bin/velvane-config"), "/usr/bin");
  EXPECT_EQ(DirName("/velvane-config"), "/");
  EXPECT_EQ(DirName("velvane-config"), ".");
  EXPECT_EQ(DirName(""), ".");
}

TEST(HomeDir, UnsetOrEmptyIsAnError) {
  // HOME is restored afterwards only if it was set, so a run without it ends with it still unset.
  const char* saved = getenv("HOME");
  std::string keep = saved ? saved : "";
  setenv("HOME", "/some/home", 1);
  ASSERT_TRUE(HomeDir());
  EXPECT_EQ(*HomeDir(), "/some/home");
  setenv("HOME", "", 1);
  ASSERT_FALSE(HomeDir());
  EXPECT_EQ(HomeDir().error().text, "$HOME is not defined");
  unsetenv("HOME");
  ASSERT_FALSE(HomeDir());
  EXPECT_EQ(HomeDir().error().text, "$HOME is not defined");
  if (saved) setenv("HOME", keep.c_str(), 1);
}

TEST(OwnProgramPath, NamesThisTestProgram) {
  const auto& path = OwnProgramPath();
  ASSERT_TRUE(path) << path.error().text;
  // The path must be absolute and name this test binary, and BinDir must be its directory.
  EXPECT_EQ(path->front(), '/');
  EXPECT_NE(path->find("common_path_test"), std::string::npos);
  EXPECT_EQ(BinDir(), DirName(*path));
}

}  // namespace
}  // namespace velvane
