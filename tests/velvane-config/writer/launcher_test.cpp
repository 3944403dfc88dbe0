/*
 * Checks the two launcher helpers. makeBinPath turns the program path and the controller name into
 * the launcher's Exec command line. launcherEntry builds the whole .desktop entry from the name,
 * that command line and the icon path. The tests cover the quoting, the escaping of values, and
 * that no name can add a line to the entry.
 */
#include "velvane-config/launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velvane {
namespace {

// Both texts are put in double quotes. Inside them, a double quote, a backquote, a dollar and a
// backslash each get a backslash, and % is doubled, so 100% %u becomes 100%% %%u. Single quotes,
// ;, = and # pass unchanged.
TEST(LauncherTest, CommandLineQuotesBothTexts) {
  struct {
    std::string path, name, want;
  } cases[] = {
      {"/opt/v/velvane-qt", "tools", R"("/opt/v/velvane-qt" "tools")"},
      {"/opt/v/velvane-qt", "my tools", R"("/opt/v/velvane-qt" "my tools")"},
      {"/opt/v/velvane-qt", R"(a"b`c$d\e)", R"("/opt/v/velvane-qt" "a\"b\`c\$d\\e")"},
      {"/opt/v/velvane-qt", "100% %u", R"("/opt/v/velvane-qt" "100%% %%u")"},
      {R"(/my "dir"/$x%/velvane-qt)", "n", R"("/my \"dir\"/\$x%%/velvane-qt" "n")"},
      {"/opt/v/velvane-qt", "'single' ;=#", R"("/opt/v/velvane-qt" "'single' ;=#")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(makeBinPath(c.path, c.name), c.want);
  }
}

// The quoting inside the Exec value gets the string-value escapes on top: a backslash of the
// quoting is itself written as two.
TEST(LauncherTest, EntryEscapesValuesAsStrings) {
  std::string name = "a\\b\n\"c$%\t\r";
  std::string entry =
      launcherEntry(name, makeBinPath("/p/velvane-qt", name), "/h/c/a\\b\n/run.png");
  EXPECT_EQ(entry,
            "[Desktop Entry]\n"
            "Encoding=UTF-8\n"
            "Version=1.0\n"
            "Type=Application\n"
            "Terminal=false\n"
            R"(Exec="/p/velvane-qt" "a\\\\b\n\\"c\\$%%\t\r")"
            "\n"
            R"(Name=a\\b\n"c$%\t\r)"
            "\n"
            R"(Icon=/h/c/a\\b\n/run.png)"
            "\n"
            "Categories=GTK;Utility;\n"
            "Comment=Velvane");
}

TEST(LauncherTest, NoTextAddsALine) {
  const std::string names[] = {"x\n[Desktop Entry]\nExec=/bin/false", "x\r\nTerminal=true",
                               "\n\n\n", "a\\\nb", "\\"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::string entry = launcherEntry(name, makeBinPath("/bin/x\ny", name), "/h/" + name);
    // Nine newlines: the entry has ten lines, and only the last one, Comment, has no newline after
    // it.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 9);
    EXPECT_EQ(entry.find('\r'), std::string::npos);
  }
}

}  // namespace
}  // namespace velvane
