/*
 * Reads one PO entry from a lineReader. readPoEntry empties the message, skips blank lines and
 * reads the comment block. It then loops over the keyword lines, offering each pass to the
 * msgctxt, msgid, msgid_plural and msgstr readers in that fixed order. A reader whose pattern does
 * not match returns Ok without moving the cursor, so the next reader in the chain can try the same
 * line. A pass in which no reader moves the cursor marks an invalid line.
 */
#include "gettext/po/entry_reader.h"

#include "gettext/po/comment_reader.h"
#include "gettext/po/decode.h"
#include "gettext/po/patterns.h"

namespace lexivor::po {

namespace {

// A line of another kind leaves the cursor where it is. A matching line is handed to readString,
// which fills the field.
Status readKeyword(lineReader& r, Pattern p, std::string& field, Budget& budget) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (!Matches(p, *line)) return Status::ok();
  return readString(r, Pattern::String, field, budget);
}

Status readMsgContext(Message& m, lineReader& r, Budget& budget) {
  return readKeyword(r, Pattern::MsgContext, m.MsgContext, budget);
}
Status readMsgId(Message& m, lineReader& r, Budget& budget) {
  return readKeyword(r, Pattern::MsgId, m.MsgId, budget);
}
Status readMsgIdPlural(Message& m, lineReader& r, Budget& budget) {
  return readKeyword(r, Pattern::MsgIdPlural, m.MsgIdPlural, budget);
}

bool isPoSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The number between the brackets right after "msgstr" and its white space, or nothing when it is
// above kMaxPluralIndex. The line has matched the indexed msgstr pattern, so the brackets and at
// least one digit are there.
std::optional<size_t> pluralIndex(std::string_view line) {
  size_t i = 6;  // past "msgstr"
  while (isPoSpace(line[i])) ++i;
  ++i;  // "["
  size_t n = 0;
  for (; line[i] != ']'; ++i) {
    n = n * 10 + static_cast<size_t>(line[i] - '0');
    // The limit is checked after each digit, so a long run of digits stops early and cannot
    // overflow. For example, "msgstr[99]" gives 9, then 99, which is above 15, so the result is
    // nothing.
    if (n > kMaxPluralIndex) return std::nullopt;
  }
  return n;
}

Status readMsgStrOrPlural(Message& m, lineReader& r, Budget& budget) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (Matches(Pattern::MsgStr, *line)) return readString(r, Pattern::String, m.MsgStr, budget);
  if (!Matches(Pattern::MsgStrPlural, *line)) return Status::ok();
  auto n = pluralIndex(*line);
  if (!n) return Status::invalid(r.currentPos());
  // Only the new elements are charged. With two elements and n = 4, three are added, and the empty
  // ones in between stay.
  if (m.MsgStrPlural.size() < *n + 1) {
    if (!budget.Take((*n + 1 - m.MsgStrPlural.size()) * sizeof(std::string))) {
      return Status::overBudget();
    }
    m.MsgStrPlural.resize(*n + 1);
  }
  return readString(r, Pattern::String, m.MsgStrPlural[*n], budget);
}

}  // namespace

Status readPoEntry(Message& msg, lineReader& r, Budget& budget) {
  msg = Message{};
  // This is the only way readPoEntry returns EndOfText: no line is left before the entry starts.
  if (!r.skipBlankLine()) return Status::end();
  Status st = readPoComment(msg, r, budget);
  if (!st.isOk()) return st;
  for (;;) {
    auto line = r.currentLine();
    if (!line) return Status::ok();
    if (isInvalidLine(*line)) return Status::invalid(r.currentPos());
    // The line is left unread, so the next call starts its entry with it.
    if (Matches(Pattern::Comment, *line) || Matches(Pattern::Blank, *line)) return Status::ok();
    const size_t before = r.currentPos();
    st = readMsgContext(msg, r, budget);
    if (st.isOk()) st = readMsgId(msg, r, budget);
    if (st.isOk()) st = readMsgIdPlural(msg, r, budget);
    if (st.isOk()) st = readMsgStrOrPlural(msg, r, budget);
    // The end of the text inside the keyword lines completes the entry rather than failing it.
    if (st.kind == Status::EndOfText) return Status::ok();
    if (!st.isOk()) return st;
    // Nothing read: a quoted line with no keyword line before it.
    if (r.currentPos() == before) return Status::invalid(before);
  }
}

}  // namespace lexivor::po
