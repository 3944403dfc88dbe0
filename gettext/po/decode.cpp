/*
 * Turns quoted PO lines into their text. decodePoString splits on line feeds and decodeLine
 * unescapes what lies between each line's outer quotes, appending all to one buffer. readString
 * takes a string's first line and its continuation lines from the line reader, charging each
 * line's raw size to the budget before decoding it.
 */
#include "gettext/po/decode.h"

namespace lexivor::po {

namespace {

void decodeLine(std::string_view line, std::string& out) {
  size_t first = line.find('"');
  size_t last = line.rfind('"');
  // One quote or none leaves the line out entirely, so an unquoted line adds nothing.
  if (first == std::string_view::npos || first == last) return;
  std::string_view body = line.substr(first + 1, last - first - 1);
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i == body.size()) break;
    switch (body[i]) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      default:  // "\\" and every unknown escape: the character itself
        out.push_back(body[i]);
        break;
    }
  }
}

}  // namespace

std::string decodePoString(std::string_view text) {
  std::string out;
  for (;;) {
    size_t lf = text.find('\n');
    decodeLine(text.substr(0, lf), out);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out;
}

Status readString(lineReader& r, Pattern continuation, std::string& out, Budget& budget) {
  const std::string_view first = *r.readLine();
  if (!budget.Take(first.size())) return Status::overBudget();
  out = decodePoString(first);
  for (;;) {
    auto line = r.readLine();
    // End of text after continuation lines: out keeps what was read and the caller sees End.
    if (!line) return Status::end();
    if (!Matches(continuation, *line)) {
      r.unreadLine();
      return Status::ok();
    }
    if (!budget.Take(line->size())) return Status::overBudget();
    out += decodePoString(*line);
  }
}

}  // namespace lexivor::po
