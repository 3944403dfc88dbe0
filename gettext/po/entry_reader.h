#pragma once
#include <cstddef>

#include "gettext/budget.h"
#include "gettext/po/line_reader.h"
#include "gettext/po/po.h"

namespace lexivor::po {

// The largest plural index accepted on a msgstr line. No language has more than six plural forms
// (the rules of this library give at most four), so 15 leaves room while bounding what one short
// line can make the reader allocate; a larger index is an invalid line.
inline constexpr std::size_t kMaxPluralIndex = 15;

// Reads one entry into the emptied msg: blank lines, its comment block, then its keyword lines
// (msgctxt, msgid, msgid_plural, msgstr, msgstr[n], each with its quoted continuation lines, in
// any order; a later line of a keyword replaces the earlier value). The entry ends before a
// comment or blank line, or at the end of the text. Gives EndOfText only when no line was left
// before the entry. Every text and list element the entry keeps is charged to the budget first;
// OverBudget when it cannot cover one.
Status readPoEntry(Message& msg, lineReader& r, Budget& budget);

}  // namespace lexivor::po
