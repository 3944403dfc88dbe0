/*
 * Tests the plural-rule table through four entry points: index picks a language's row from
 * Languages(), Formula gives that language's rule function, FormulaFor maps normalised rule text
 * to a function, and fmtForms does the normalising. Row choice and rule results are checked on
 * hand-picked names and counts. The table itself is checked too: each row's rule text must
 * normalise to a function that Formula also returns for that row. Raw header text must go through
 * fmtForms before FormulaFor can find it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gettext/plural/plural.h"

namespace lexivor::plural {
namespace {

std::string RowCode(std::string_view language) {
  const auto row = index(language);
  return row ? std::string(Languages()[*row].Lang) : "<none>";
}

TEST(Plural, RowChoice) {
  struct Case {
    const char* language;
    const char* row;
  } cases[] = {
      {"pt_BR", "pt_BR"},  // the longest matching code wins over "pt", which comes first
      {"pt_BR.UTF-8", "pt_BR"},
      {"pt", "pt"},
      {"pt_PT", "pt"},
      {"pt_B", "pt"},
      {"de_DE", "de"},
      {"en_US", "en"},
      {"kok", "ko"},  // any text that begins with a code takes its row
      {"fr", "fr"},
      {"??", "??"},
      {"", "<none>"},
      {"zh_CN", "<none>"},
      {"e", "<none>"},
      {"EN", "<none>"},  // case counts
      {"PT_BR", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowCode(c.language), c.row) << c.language;
}

// Each count is paired with the form index its rule must return; negative and large counts are
// included.
TEST(Plural, RulesByLanguage) {
  // For each distinct rule, one language that has it and the counts that tell its forms apart.
  struct Case {
    const char* language;
    std::vector<std::pair<std::int64_t, std::int64_t>> countToForm;
  } cases[] = {
      {"ja", {{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {1000001, 0}}},
      {"zh_CN", {{0, 0}, {1, 0}, {5, 0}}},  // no row: the rule of "??"
      {"en", {{0, 1}, {1, 0}, {2, 1}, {-1, 1}, {101, 1}}},
      {"pt_BR", {{0, 0}, {1, 0}, {2, 1}, {-5, 0}}},
      {"fr", {{0, 0}, {1, 0}, {2, 1}, {-1, 0}}},
      {"lv", {{0, 2}, {1, 0}, {21, 0}, {11, 1}, {2, 1}, {111, 1}, {-1, 1}, {-21, 1}}},
      {"ga", {{1, 0}, {2, 1}, {0, 2}, {3, 2}, {-1, 2}}},
      {"ro", {{1, 0}, {0, 1}, {19, 1}, {101, 1}, {20, 2}, {100, 2}, {-1, 2}}},
      {"lt",
       {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {9, 1}, {12, 2}, {10, 2}, {22, 1}, {-1, 2}, {-2, 2}}},
      {"ru",
       {{1, 0},
        {2, 1},
        {22, 1},
        {0, 2},
        {5, 2},
        {11, 2},
        {12, 2},
        {111, 2},
        {21, 0},
        {101, 0},
        {-1, 2},
        {-2, 2}}},
      {"uk", {{1, 0}, {3, 1}, {5, 2}}},
      {"cs", {{1, 0}, {2, 1}, {4, 1}, {0, 2}, {5, 2}, {22, 2}, {-2, 2}}},
      {"pl", {{1, 0}, {22, 1}, {0, 2}, {12, 2}, {21, 2}, {-2, 2}}},
      {"sl",
       {{1, 0}, {101, 0}, {2, 1}, {102, 1}, {3, 2}, {4, 2}, {0, 3}, {5, 3}, {-1, 3}, {-101, 3}}},
  };
  for (const Case& c : cases) {
    const FormulaFunc f = Formula(c.language);
    for (const auto& [n, form] : c.countToForm) EXPECT_EQ(f(n), form) << c.language << " n=" << n;
  }
}

// The set counts rules that several languages share only once, so 11 is the number of distinct
// rule texts, not rows.
TEST(Plural, EveryRowHasItsFunction) {
  std::set<std::string> rules;
  for (const LangRow& row : Languages()) {
    EXPECT_TRUE(FormulaFor(fmtForms(row.Value)).has_value()) << row.Lang;
    EXPECT_EQ(Formula(row.Lang), *FormulaFor(fmtForms(row.Value))) << row.Lang;
    rules.insert(std::string(row.Value));
  }
  EXPECT_EQ(rules.size(), 11u);
  EXPECT_EQ(Languages().front().Lang, "??");
  EXPECT_EQ(Languages().back().Lang, "sl");
}

// Leading and trailing white space goes, Unicode spaces included; inside the text spaces are
// dropped but a tab is kept, as the second case shows.
TEST(Plural, FmtForms) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"nplurals=2; plural=(n != 1);", "nplurals=2;plural=(n!=1);"},
      {"\t nplurals=1;\tplural=0; \r\n", "nplurals=1;\tplural=0;"},
      {"\u00a0\u3000nplurals=1; plural=0;\u0085", "nplurals=1;plural=0;"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fmtForms(c.in), c.want);
  EXPECT_FALSE(FormulaFor("nplurals=2; plural=(n != 1);").has_value());  // not normalised
}

}  // namespace
}  // namespace lexivor::plural
