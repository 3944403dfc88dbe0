#include "gettext/po/entry_reader.h"

#include "gettext/po/comment_reader.h"
#include "gettext/po/decode.h"
#include "gettext/po/patterns.h"

namespace lexivor::po {

namespace {

// The line at the cursor decoded, then every following quoted line appended.
Status readString(lineReader& r, std::string& out) {
  out = decodePoString(*r.readLine());
  for (;;) {
    auto line = r.readLine();
    if (!line) return Status::end();
    if (!Matches(Pattern::String, *line)) {
      r.unreadLine();
      return Status::ok();
    }
    out += decodePoString(*line);
  }
}

Status readKeyword(lineReader& r, Pattern p, std::string& field) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (!Matches(p, *line)) return Status::ok();
  return readString(r, field);
}

Status readMsgContext(Message& m, lineReader& r) {
  return readKeyword(r, Pattern::MsgContext, m.MsgContext);
}
Status readMsgId(Message& m, lineReader& r) { return readKeyword(r, Pattern::MsgId, m.MsgId); }
Status readMsgIdPlural(Message& m, lineReader& r) {
  return readKeyword(r, Pattern::MsgIdPlural, m.MsgIdPlural);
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
    if (n > kMaxPluralIndex) return std::nullopt;
  }
  return n;
}

Status readMsgStrOrPlural(Message& m, lineReader& r) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (Matches(Pattern::MsgStr, *line)) return readString(r, m.MsgStr);
  if (!Matches(Pattern::MsgStrPlural, *line)) return Status::ok();
  auto n = pluralIndex(*line);
  if (!n) return Status::invalid(r.currentPos());
  if (m.MsgStrPlural.size() < *n + 1) m.MsgStrPlural.resize(*n + 1);
  return readString(r, m.MsgStrPlural[*n]);
}

}  // namespace

Status readPoEntry(Message& msg, lineReader& r) {
  msg = Message{};
  if (!r.skipBlankLine()) return Status::end();
  Status st = readPoComment(msg, r);
  if (!st.isOk()) return st;
  for (;;) {
    auto line = r.currentLine();
    if (!line) return Status::ok();
    if (isInvalidLine(*line)) return Status::invalid(r.currentPos());
    if (Matches(Pattern::Comment, *line) || Matches(Pattern::Blank, *line)) return Status::ok();
    const size_t before = r.currentPos();
    st = readMsgContext(msg, r);
    if (st.isOk()) st = readMsgId(msg, r);
    if (st.isOk()) st = readMsgIdPlural(msg, r);
    if (st.isOk()) st = readMsgStrOrPlural(msg, r);
    if (st.kind == Status::EndOfText) return Status::ok();
    if (st.kind == Status::InvalidLine) return st;
    // Nothing read: a quoted line with no keyword line before it.
    if (r.currentPos() == before) return Status::invalid(before);
  }
}

}  // namespace lexivor::po
