#pragma once
// Plural rules: a built-in table from language code to rule, and one function per distinct rule.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexivor::plural {

// Maps a count to the index of the plural form (0 to 3, never negative).
using FormulaFunc = std::int64_t (*)(std::int64_t n);

struct LangRow {
  std::string_view Lang;      // the code that selects the row
  std::string_view Language;  // English name, selects nothing
  std::string_view Value;     // the rule in Plural-Forms notation
};

// The 39 rows of the language table, in table order.
const std::array<LangRow, 39>& Languages();

// The position (0-based) in Languages() of the row chosen for `language`: among the rows whose
// code is a byte-wise prefix of `language`, the one with the longest code (the first of equally
// long ones); none when no code is a prefix.
std::optional<std::size_t> index(std::string_view language);

// The rule function for `language`; languages without a row get the function of "??" (always 0).
FormulaFunc Formula(std::string_view language);

// The normalised form of a rule text: Unicode white space trimmed from both ends, then every
// space character (U+0020) removed.
std::string fmtForms(std::string_view text);

// The function stored for a normalised rule text, or none for a text not in the table.
std::optional<FormulaFunc> FormulaFor(std::string_view normalisedRule);

}  // namespace lexivor::plural
