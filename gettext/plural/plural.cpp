#include "gettext/plural/plural.h"

#include <unordered_map>

#include "gettext/unicode.h"

namespace lexivor::plural {
namespace {

// The distinct rule texts of the language table. Each function below computes its text's
// expression with 64-bit signed arithmetic; C++'s % truncates toward zero, so a negative count
// gives a remainder of 0 or below, as the rules expect.
constexpr std::string_view kOne = "nplurals=1; plural=0;";
constexpr std::string_view kNotOne = "nplurals=2; plural=(n != 1);";
constexpr std::string_view kAboveOne = "nplurals=2; plural=(n > 1);";
constexpr std::string_view kLatvian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);";
constexpr std::string_view kIrish = "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;";
constexpr std::string_view kRomanian =
    "nplurals=3; plural=n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2;";
constexpr std::string_view kLithuanian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr std::string_view kRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);";
constexpr std::string_view kCzech = "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;";
constexpr std::string_view kPolish =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr std::string_view kSlovenian =
    "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);";

std::int64_t One(std::int64_t) { return 0; }
std::int64_t NotOne(std::int64_t n) { return n != 1; }
std::int64_t AboveOne(std::int64_t n) { return n > 1; }
// Latvian(0) gives 2 and Latvian(11) gives 1, since 11%100 is 11; Latvian(-1) gives 1, as -1%10 is
// -1.
std::int64_t Latvian(std::int64_t n) { return n % 10 == 1 && n % 100 != 11 ? 0 : n != 0 ? 1 : 2; }
std::int64_t Irish(std::int64_t n) { return n == 1 ? 0 : n == 2 ? 1 : 2; }
// n == 1 is tested first; 101 gives 1 since 101%100 is 1, while 120 gives 2 since 120%100 is 20.
std::int64_t Romanian(std::int64_t n) {
  return n == 1 ? 0 : (n == 0 || (n % 100 > 0 && n % 100 < 20)) ? 1 : 2;
}
std::int64_t Lithuanian(std::int64_t n) {
  return n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
}
// Russian(21) gives 0, Russian(22) gives 1, and Russian(12) gives 2 because 12%100 lies between 10
// and 19.
std::int64_t Russian(std::int64_t n) {
  return n % 10 == 1 && n % 100 != 11                                    ? 0
         : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                         : 2;
}
// Plain ranges without remainders: Czech(22) gives 2, where Polish(22) gives 1.
std::int64_t Czech(std::int64_t n) { return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2; }
std::int64_t Polish(std::int64_t n) {
  return n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
}
// Only n%100 counts, so 101 gives 0 like 1, and 0 gives 3.
std::int64_t Slovenian(std::int64_t n) {
  return n % 100 == 1 ? 0 : n % 100 == 2 ? 1 : n % 100 == 3 || n % 100 == 4 ? 2 : 3;
}

// Pairs a rule text with its function; used only to fill FormulaTable.
struct Rule {
  std::string_view text;
  FormulaFunc fn;
};

// Holds each of the eleven distinct rule texts once; every Value in kLanguages is one of them,
// which lets Formula use at() on the table.
constexpr Rule kRules[] = {
    {kOne, One},     {kNotOne, NotOne},     {kAboveOne, AboveOne},     {kLatvian, Latvian},
    {kIrish, Irish}, {kRomanian, Romanian}, {kLithuanian, Lithuanian}, {kRussian, Russian},
    {kCzech, Czech}, {kPolish, Polish},     {kSlovenian, Slovenian},
};

// Codes match as byte-wise, case-sensitive prefixes, so "en_GB" and "english" both select "en"
// while "EN" selects no row.
constexpr std::array<LangRow, 39> kLanguages = {{
    {"??", "Unknown", kOne},
    {"ja", "Japanese", kOne},
    {"vi", "Vietnamese", kOne},
    {"ko", "Korean", kOne},
    {"en", "English", kNotOne},
    {"de", "German", kNotOne},
    {"nl", "Dutch", kNotOne},
    {"sv", "Swedish", kNotOne},
    {"da", "Danish", kNotOne},
    {"no", "Norwegian", kNotOne},
    {"nb", "Norwegian Bokmal", kNotOne},
    {"nn", "Norwegian Nynorsk", kNotOne},
    {"fo", "Faroese", kNotOne},
    {"es", "Spanish", kNotOne},
    {"pt", "Portuguese", kNotOne},
    {"it", "Italian", kNotOne},
    {"bg", "Bulgarian", kNotOne},
    {"el", "Greek", kNotOne},
    {"fi", "Finnish", kNotOne},
    {"et", "Estonian", kNotOne},
    {"he", "Hebrew", kNotOne},
    {"eo", "Esperanto", kNotOne},
    {"hu", "Hungarian", kNotOne},
    {"tr", "Turkish", kNotOne},
    {"pt_BR", "Brazilian", kAboveOne},
    {"fr", "French", kAboveOne},
    {"lv", "Latvian", kLatvian},
    {"ga", "Irish", kIrish},
    {"ro", "Romanian", kRomanian},
    {"lt", "Lithuanian", kLithuanian},
    {"ru", "Russian", kRussian},
    {"uk", "Ukrainian", kRussian},
    {"be", "Belarusian", kRussian},
    {"sr", "Serbian", kRussian},
    {"hr", "Croatian", kRussian},
    {"cs", "Czech", kCzech},
    {"sk", "Slovak", kCzech},
    {"pl", "Polish", kPolish},
    {"sl", "Slovenian", kSlovenian},
}};

// Keyed by the normalised rule text. Built on first use (thread-safe), so translators made during
// static initialisation of other files still find it filled.
const std::unordered_map<std::string, FormulaFunc>& FormulaTable() {
  // Allocated once and never freed, so no destructor runs at exit and lookups during other files'
  // static destruction still find it.
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string, FormulaFunc>;
    for (const Rule& r : kRules) t->emplace(fmtForms(r.text), r.fn);
    return t;
  }();
  return *table;
}

}  // namespace

const std::array<LangRow, 39>& Languages() { return kLanguages; }

std::optional<std::size_t> index(std::string_view language) {
  // The longest matching code wins, so that a region-specific row such as "pt_BR" is chosen over
  // the row of its base language, which also matches and comes first in the table.
  std::optional<std::size_t> best;
  // Every row is checked; the strict > keeps the earliest of equally long codes. Example:
  // "pt_BR.UTF-8" matches rows 14 ("pt") and 24 ("pt_BR") and gives 24.
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    const std::string_view code = kLanguages[i].Lang;
    if (!language.starts_with(code)) continue;
    if (!best || code.size() > kLanguages[*best].Lang.size()) best = i;
  }
  return best;
}

FormulaFunc Formula(std::string_view language) {
  const std::size_t row = index(language).value_or(*index("??"));
  // Every rule text of the language table has its entry.
  return FormulaTable().at(fmtForms(kLanguages[row].Value));
}

// Example: " nplurals=2; plural=(n != 1);\n" becomes "nplurals=2;plural=(n!=1);"; tabs inside the
// text stay.
std::string fmtForms(std::string_view text) {
  std::string out;
  for (char c : TrimSpace(text))
    if (c != ' ') out += c;
  return out;
}

// The argument must already be normalised: "nplurals=1; plural=0;" with its spaces finds nothing.
// The std::string copy is needed because the map's default hash takes no string_view.
std::optional<FormulaFunc> FormulaFor(std::string_view normalisedRule) {
  const auto& table = FormulaTable();
  const auto it = table.find(std::string(normalisedRule));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace lexivor::plural
