// Checks every rule function against glibc's own plural evaluation: a catalogue compiled by msgfmt
// with the rule as its Plural-Forms header, msgstr[i] = "i", looked up with dngettext.
#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gettext/plural/plural.h"

namespace lexivor::plural {
namespace {

namespace fs = std::filesystem;

int FormCount(std::string_view rule) {
  const auto at = rule.find("nplurals=");
  return rule[at + 9] - '0';
}

TEST(PluralOracle, MatchesGlibcForCountsUpTo1000) {
  // glibc ignores catalogues in the C locale; C.UTF-8 with LANGUAGE picks our folder "xx".
  if (setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  setenv("LANGUAGE", "xx", 1);

  const fs::path dir = fs::path(VELVANE_TEST_BIN) / "oracle";
  fs::remove_all(dir);
  fs::create_directories(dir / "xx" / "LC_MESSAGES");

  std::set<std::string_view> seen;
  int domainNo = 0;
  for (const LangRow& row : Languages()) {
    if (!seen.insert(row.Value).second) continue;
    SCOPED_TRACE(std::string(row.Value));
    // A fresh domain per rule: glibc keeps a loaded catalogue for the life of the process.
    const std::string domain = "oracle" + std::to_string(domainNo++);
    const fs::path po = dir / (domain + ".po");
    {
      std::ofstream out(po);
      out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          << "\"Plural-Forms: " << row.Value << "\\n\"\n\n"
          << "msgid \"one\"\nmsgid_plural \"many\"\n";
      for (int i = 0; i < FormCount(row.Value); ++i) out << "msgstr[" << i << "] \"" << i << "\"\n";
    }
    const fs::path mo = dir / "xx" / "LC_MESSAGES" / (domain + ".mo");
    const std::string cmd =
        std::string(MSGFMT_PATH) + " -o '" + mo.string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_NE(bindtextdomain(domain.c_str(), dir.c_str()), nullptr);

    const FormulaFunc f = Formula(row.Lang);
    for (unsigned long n = 0; n <= 1000; ++n) {
      const std::string glibc = dngettext(domain.c_str(), "one", "many", n);
      ASSERT_EQ(std::to_string(f(static_cast<std::int64_t>(n))), glibc) << "n=" << n;
    }
  }
  EXPECT_EQ(domainNo, 11);
}

}  // namespace
}  // namespace lexivor::plural
