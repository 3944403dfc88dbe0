#include "gettext/po/text_form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "gettext/po/entry_lines.h"

namespace lexivor::po {
namespace {

// A text cut at every line end: n line ends give n + 1 pieces.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) break;
    pieces.push_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  pieces.push_back(text);
  return pieces;
}

void AppendEscaped(std::string& out, std::string_view piece) {
  for (std::size_t i = 0; i < piece.size();) {
    const std::size_t n = velvane::Utf8SeqLen(piece, i);
    if (n == 0) {
      out += velvane::kReplacementChar;
      ++i;
      continue;
    }
    switch (piece[i]) {
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out.append(piece, i, n);
    }
    i += n;
  }
}

// Each piece after `prefix`, one line each (an empty piece gives the prefix alone).
void AppendCommentLines(std::string& out, std::string_view prefix, std::string_view text) {
  for (std::string_view piece : SplitLines(text)) {
    out += prefix;
    out += piece;
    out += '\n';
  }
}

// Byte-wise order of two texts: the bytes as unsigned numbers, a prefix first.
int CompareBytes(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char.
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Three-way comment order. The records keep ReferenceFile and ReferenceLine equally long; when a
// caller's are not, a missing line number comes before any present one, so the order stays a
// strict weak order and no list is read past its end.
int CompareComments(const Comment& a, const Comment& b) {
  if (a.StartLine != 0 || b.StartLine != 0) {
    if (a.StartLine != b.StartLine) return a.StartLine < b.StartLine ? -1 : 1;
    return 0;
  }
  if (a.ReferenceFile.size() != b.ReferenceFile.size()) {
    return a.ReferenceFile.size() < b.ReferenceFile.size() ? -1 : 1;
  }
  for (std::size_t k = 0; k < a.ReferenceFile.size(); ++k) {
    if (const int r = CompareBytes(a.ReferenceFile[k], b.ReferenceFile[k]); r != 0) return r;
    const bool hasA = k < a.ReferenceLine.size();
    const bool hasB = k < b.ReferenceLine.size();
    if (hasA != hasB) return hasA ? 1 : -1;
    if (hasA && a.ReferenceLine[k] != b.ReferenceLine[k]) {
      return a.ReferenceLine[k] < b.ReferenceLine[k] ? -1 : 1;
    }
  }
  return 0;
}

bool MessageLess(const Message& a, const Message& b) {
  if (const int r = CompareComments(a, b); r != 0) return r < 0;
  if (const int r = CompareBytes(a.MsgContext, b.MsgContext); r != 0) return r < 0;
  if (const int r = CompareBytes(a.MsgId, b.MsgId); r != 0) return r < 0;
  return CompareBytes(a.MsgIdPlural, b.MsgIdPlural) < 0;
}

}  // namespace

std::string encodePoString(std::string_view text) {
  if (text.empty()) return "\"\"\n";
  const std::vector<std::string_view> pieces = SplitLines(text);
  std::string out;
  out.reserve(text.size() + 4 * pieces.size());
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    out += '"';
    AppendEscaped(out, pieces[i]);
    out += "\\n\"\n";
  }
  if (!pieces.back().empty()) {
    out += '"';
    AppendEscaped(out, pieces.back());
    out += "\"\n";
  }
  return out;
}

std::string encodeCommentPoString(std::string_view text) {
  const std::vector<std::string_view> pieces = SplitLines(text);
  std::string out;
  if (pieces.size() == 1) {
    out += '"';
    AppendEscaped(out, pieces.front());
    out += '"';
    return out;
  }
  out += "\"\"\n";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    out += "#| \"";
    AppendEscaped(out, pieces[i]);
    out += i + 1 < pieces.size() ? "\\n\"\n" : "\"";
  }
  return out;
}

std::string String(const Comment& c) {
  std::string out;
  if (!c.TranslatorComment.empty()) AppendCommentLines(out, "# ", c.TranslatorComment);
  if (!c.ExtractedComment.empty()) AppendCommentLines(out, "#. ", c.ExtractedComment);
  if (!c.ReferenceFile.empty() && c.ReferenceFile.size() == c.ReferenceLine.size()) {
    out += "#:";
    for (std::size_t k = 0; k < c.ReferenceFile.size(); ++k) {
      out += ' ';
      out += c.ReferenceFile[k];
      out += ':';
      out += std::to_string(c.ReferenceLine[k]);
    }
    out += '\n';
  }
  if (!c.Flags.empty()) {
    out += "#, ";
    for (std::size_t k = 0; k < c.Flags.size(); ++k) {
      if (k > 0) out += ", ";
      out += c.Flags[k];
    }
    out += '\n';
  }
  if (!c.PrevMsgContext.empty()) {
    out += "#| msgctxt ";
    out += encodeCommentPoString(c.PrevMsgContext);
    out += '\n';
  }
  if (!c.PrevMsgId.empty()) {
    out += "#| msgid ";
    out += encodeCommentPoString(c.PrevMsgId);
    out += '\n';
  }
  return out;
}

std::string String(const Message& m) {
  std::string out = String(static_cast<const Comment&>(m));
  AppendEntryLines(out, m);
  return out;
}

std::string String(const Header& h) {
  std::string out = String(static_cast<const Comment&>(h));
  out += "msgid \"\"\nmsgstr \"\"\n";
  AppendHeaderLines(out, h, HeaderLineStyle::Po);
  return out;
}

std::string Data(const File& f) {
  // The order is applied to pointers into the file's list: the same result as sorting a copy of
  // the messages, without copying their texts, and the caller's list keeps its order.
  std::vector<const Message*> sorted;
  sorted.reserve(f.Messages.size());
  for (const Message& m : f.Messages) sorted.push_back(&m);
  std::sort(sorted.begin(), sorted.end(),
            [](const Message* a, const Message* b) { return MessageLess(*a, *b); });
  std::string out = String(f.MimeHeader);
  out += '\n';
  for (const Message* m : sorted) {
    out += String(*m);
    out += '\n';
  }
  return out;
}

std::string String(const File& f) { return Data(f); }

bool less(const Comment& a, const Comment& b) { return CompareComments(a, b) < 0; }

bool byMessages::Less(std::size_t i, std::size_t j) const {
  return MessageLess(messages[i], messages[j]);
}

void byMessages::Swap(std::size_t i, std::size_t j) {
  using std::swap;
  swap(messages[i], messages[j]);
}

}  // namespace lexivor::po
