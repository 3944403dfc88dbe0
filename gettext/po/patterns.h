#pragma once
// The line patterns that sort PO lines into kinds. They run on RE2 in Latin-1 mode: matching is
// linear in the line's length and uses no recursion, so no line can blow the stack, and "." takes
// any byte, valid UTF-8 or not. "\s" is exactly tab, line feed, form feed, carriage return and
// space.
#include <string_view>

namespace lexivor::po {

enum class Pattern {
  Comment,         // ^#
  Blank,           // ^\s*$
  PrevMsgContext,  // ^#\|\s+msgctxt
  PrevMsgId,       // ^#\|\s+msgid (msgid_plural too)
  PrevString,      // ^#\|\s+".*"\s*$
  MsgContext,      // ^msgctxt\s+".*"\s*$
  MsgId,           // ^msgid\s+".*"\s*$
  MsgIdPlural,     // ^msgid_plural\s+".*"\s*$
  MsgStr,          // ^msgstr\s*".*"\s*$
  MsgStrPlural,    // ^msgstr\s*(\[\d+\])\s*".*"\s*$
  String,          // ^\s*".*"\s*$
};

// The patterns are compiled once, while the program starts (or at an earlier first call), and
// only read afterwards, so matching is safe from any thread.
bool Matches(Pattern p, std::string_view line);

// A line that no reader can place: it matches none of Comment, Blank, MsgContext, MsgId,
// MsgIdPlural, MsgStr, MsgStrPlural and String.
bool isInvalidLine(std::string_view line);

}  // namespace lexivor::po
