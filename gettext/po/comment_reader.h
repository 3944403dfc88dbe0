#pragma once
#include "gettext/po/line_reader.h"
#include "gettext/po/po.h"

namespace lexivor::po {

// Reads the comment block in front of an entry into the emptied c: blank lines are skipped,
// StartLine is the next line's number counted from 1, and every following line that begins with
// "#" is read by the comment-line readers. The block ends at the first other line (left unread).
// The end of the text after at least one line of the block is success.
Status readPoComment(Comment& c, lineReader& r);

}  // namespace lexivor::po
