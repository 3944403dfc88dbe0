#pragma once
#include "gettext/budget.h"
#include "gettext/po/line_reader.h"
#include "gettext/po/po.h"

namespace lexivor::po {

// Reads the comment block in front of an entry into the emptied c: blank lines are skipped,
// StartLine is the next line's number counted from 1, and every following line that begins with
// "#" is read by the comment-line readers. The block ends at the first other line (left unread).
// The end of the text after at least one line of the block is success. What the block keeps (its
// texts, each list element) is charged to the budget first; OverBudget when it cannot cover it.
Status readPoComment(Comment& c, lineReader& r, Budget& budget);

}  // namespace lexivor::po
