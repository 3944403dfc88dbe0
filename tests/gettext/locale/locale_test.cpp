/*
 * Tests DetectLocale against a shell script named locale placed first on PATH, and tests
 * getCommandOutput with plain sh commands. The FakeLocale fixture makes a temporary folder and
 * prepends it to PATH in SetUp, then restores PATH and deletes the folder in TearDown. Install
 * writes the script and the exact output it prints, so each case controls what DetectLocale reads.
 */
#include "gettext/locale/locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lexivor {
namespace {

namespace fs = std::filesystem;

// A folder with a stand-in `locale` script, put first on PATH for the test's life.
class FakeLocale : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "lexivor-locale-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    const char* path = getenv("PATH");
    // An unset PATH is saved as an empty string, and TearDown then sets PATH to empty instead of
    // removing it.
    savedPath_ = path ? path : "";
    // The third argument 1 overwrites the existing PATH.
    setenv("PATH", (dir_ + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // The script prints output exactly, some noise on standard error, and then runs tail.
  void Install(const std::string& output, const std::string& tail) {
    // The output is kept in its own file and printed with cat, so quotes, blank lines and a
    // missing final line feed reach the reader unchanged without shell quoting.
    std::ofstream(dir_ + "/output", std::ios::binary) << output;
    // The standard-error line looks like a usable LANG line. Had DetectLocale read standard error,
    // the cases would give xx_XX.
    std::ofstream(dir_ + "/locale") << "#!/bin/sh\n"
                                    << "echo 'LANG=xx_XX.UTF-8' >&2\n"
                                    << "cat '" << dir_ << "/output'\n"
                                    << tail << "\n";
    // Without the execute bits, the PATH lookup would not run the script.
    chmod((dir_ + "/locale").c_str(), 0755);
  }

  std::string dir_;
  std::string savedPath_;
};

TEST_F(FakeLocale, ReadsTheFirstUsableLine) {
  const std::string kNone = "unable to locale locale";
  // name holds the expected locale name on success, or the exact error text when error is true.
  const struct {
    const char* label;
    std::string output;
    std::string tail;  // how the script ends
    std::string name;  // expected name, or the error text when error is set
    bool error;
  } cases[] = {
      {"encoding suffix", "LANG=zh_CN.UTF-8\nLC_CTYPE=\"zh_CN.UTF-8\"\n", "", "zh_CN", false},
      {"empty and C values", "LANG=\nLANGUAGE=\nLC_CTYPE=\"C\"\nLC_ALL=C\n", "", kNone, true},
      {"C.UTF-8 is not C", "LANG=C.UTF-8\n", "", "C", false},
      {"POSIX", "LANG=POSIX\n", "", "POSIX", false},
      {"modifier kept", "LANG=de_DE@euro\n", "", "de_DE@euro", false},
      {"encoding and modifier cut", "LANG=de_DE.UTF-8@euro\n", "", "de_DE", false},
      {"colons kept", "LANGUAGE=en_GB:en:de\nLANG=fr_FR\n", "", "en_GB:en:de", false},
      {"leading dot gives an empty name", "LANG=.UTF-8\nLC_ALL=de_DE\n", "", "", false},
      {"a=b=c", "X=a=b=c\n", "", "a", false},
      {"quotes removed, quotes alone skipped", "LANG=\"\"\"\"\nLC_CTYPE=\"\"pt_BR\"\n", "", "pt_BR",
       false},
      {"warning lines skipped",
       "locale: Cannot set LC_CTYPE to default locale: No such file or directory\n\nLANG=ru_RU\n",
       "", "ru_RU", false},
      {"later lines change nothing", "LANG=de_DE.UTF-8\nLC_ALL=fr_FR.UTF-8\n", "", "de_DE", false},
      {"no final line feed", "LANG=C\nLC_MESSAGES=sv_SE", "", "sv_SE", false},
      {"empty output", "", "", kNone, true},
      {"input is empty, not the terminal", "LANG=ja_JP\n", "cat >/dev/null", "ja_JP", false},
      {"non-zero exit with good lines", "LANG=de_DE.UTF-8\n", "exit 3", "exit status 3", true},
      {"ended by a signal", "LANG=de_DE.UTF-8\n", "kill -9 $$", "signal: killed", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case overwrites the same two files, so no output from an earlier case remains.
    Install(c.output, c.tail);
    auto name = DetectLocale();
    // The streamed value shows the name or the error text when success and failure differ from the
    // case.
    ASSERT_EQ(name.has_value(), !c.error) << (name ? *name : name.error().text);
    EXPECT_EQ(name ? *name : name.error().text, c.name);
  }
}

TEST_F(FakeLocale, MissingCommand) {
  // PATH now holds only the fixture folder, and Install was never called there, so no locale
  // command can be found.
  setenv("PATH", dir_.c_str(), 1);  // nothing named locale there
  auto name = DetectLocale();
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().text, "exec: \"locale\": executable file not found in $PATH");
}

TEST(GetCommandOutput, GivesStandardOutputAlone) {
  // printf writes x, a zero byte and y, which checks that the output keeps embedded zero bytes (7
  // bytes in all) and leaves out "err".
  auto out = getCommandOutput("sh", {"-c", "echo out; echo err >&2; printf 'x\\0y'"});
  ASSERT_TRUE(out) << out.error().text;
  EXPECT_EQ(*out, std::string("out\nx\0y", 7));

  // On a non-zero exit, the printed "lost" is not returned; only the exit status comes back as the
  // error.
  auto failed = getCommandOutput("sh", {"-c", "echo lost; exit 1"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "exit status 1");
}

}  // namespace
}  // namespace lexivor
